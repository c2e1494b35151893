// Filter rule patterns against long texts. The first line of the input is the pattern entry
// (a wildcard pattern or /expression/ with an optional "i"), the rest a piece of text that is
// matched as it is and repeated into a long text, so that a pattern whose matching grows faster
// than the text, or recurses per character, shows up as a timeout or a stack overflow.
#include <cstdint>
#include <string>

#include "rules/like_pattern.h"

namespace {

constexpr std::size_t kLongText = 256 * 1024;

std::string Repeated(const std::string& piece) {
    if (piece.empty()) return std::string(kLongText, 'a');
    std::string text;
    text.reserve(kLongText + piece.size());
    while (text.size() < kLongText) text += piece;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string entry = input.substr(0, newline);
    const std::string piece = newline == std::string::npos ? "" : input.substr(newline + 1);
    const orv::rules::Pattern pattern(entry);
    for (const std::string& text : {piece, Repeated(piece)})
        pattern.Matches(orv::rules::MatchText(text));
    return 0;
}
