/*
 * Converts between HTML "#RRGGBB" text and the program's colour numbers, which keep red in the low
 * byte. Both directions go through SwapRedBlue, so for 24-bit values the two conversions undo each
 * other.
 */
#include "display/html_colors.h"

#include <charconv>
#include <cstdio>

namespace orv {
namespace {

// Swaps the outer bytes of a 24-bit value: 0xRRGGBB <-> 0xBBGGRR.
std::uint32_t SwapRedBlue(std::uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

}  // namespace

std::uint32_t ColorFromHTML(std::string_view htmlColor) {
    if (!htmlColor.empty() && htmlColor.front() == '#') htmlColor.remove_prefix(1);
    // Only the first six characters count, so "#1234567" reads as 0x123456 and comes back swapped
    // as 0x563412.
    htmlColor = htmlColor.substr(0, 6);
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(htmlColor.data(), htmlColor.data() + htmlColor.size(), value, 16);
    // An empty string, or any non-hex character among the six, as in "#12G456", gives 0.
    if (htmlColor.empty() || error != std::errc() || end != htmlColor.data() + htmlColor.size())
        return 0;
    return SwapRedBlue(value);
}

std::string HTMLColor(std::uint32_t color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(SwapRedBlue(color & 0xFFFFFF)));
    return text;
}

}  // namespace orv
