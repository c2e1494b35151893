// Dates of Date header texts, with and without the move to local time.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "message/mail_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const orv::DateValue floor = orv::MakeDateValue(2000, 1, 1);
    const orv::DateValue ceiling = orv::MakeDateValue(10000, 1, 1);
    for (const bool local : {false, true}) {
        const orv::DateValue value = orv::GetDateByHeader(text, local);
        if (!std::isfinite(value) || value < floor || value >= ceiling) std::abort();
    }
    return 0;
}
