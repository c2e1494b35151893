/*
 * Decodes percent escapes in one pass over the text and copies every other byte as it is.
 */
#include "core/percent_decode.h"

#include "core/hex_digit.h"

namespace orv {
std::string PercentDecode(std::string_view text, DoublePercent doublePercent) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '%' && i + 1 < text.size();
        // With OnePercent, "%%41" gives "%41": the pair is consumed first, so the "41" after it is
        // not decoded.
        if (escape && text[i + 1] == '%' && doublePercent == DoublePercent::OnePercent) {
            out += '%';
            ++i;
        } else if (escape && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                   HexDigitValue(text[i + 2]) >= 0) {
            // For example, "%4a" gives 4 * 16 + 10 = 74.
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace orv
