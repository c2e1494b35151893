// INI text of any bytes: names come out in lower case and trimmed, values no longer than the
// private-profile limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/helpers.h"
#include "core/settings/ini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [sectionName, section] : orv::ParseIniText(text)) {
        if (sectionName != orv::LCase(sectionName)) std::abort();
        for (const auto& [key, value] : section) {
            if (key != orv::LCase(key) || key != orv::Trim(key)) std::abort();
            if (value.size() > 499) std::abort();
        }
    }
    return 0;
}
