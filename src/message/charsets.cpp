#include "message/charsets.h"

#include <array>

#include "core/helpers.h"
#include "core/setting_names.h"
#include "core/settings.h"

namespace orv {

std::string CharsetName(long index) {
    static constexpr std::array<const char*, 6> kCharsets{"ISO-8859-1", "ISO-8859-2", "ISO-8859-5",
                                                          "ISO-8859-7", "ISO-8859-8", "ISO-8859-9"};
    if (index < 0 || index >= static_cast<long>(kCharsets.size())) return kCharsets[0];
    return kCharsets[static_cast<std::size_t>(index)];
}

std::string GetCurrCharset() {
    return CharsetName(ValLong(Setting(setting::kCharset, "0")));
}

}  // namespace orv
