// Conversions between the program's colour numbers (0x00BBGGRR, red in the low byte) and the
// HTML notation "#RRGGBB".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// "#RRGGBB" (the "#" optional) as a colour number; text that is no hexadecimal number gives 0.
std::uint32_t ColorFromHTML(std::string_view htmlColor);

// The colour number as "#RRGGBB" with upper-case digits; bits above the 24 colour bits are
// ignored.
std::string HTMLColor(std::uint32_t color);

}  // namespace orv
