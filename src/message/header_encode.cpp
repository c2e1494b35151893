#include "message/header_encode.h"

#include <vector>

#include "message/charsets.h"

namespace orv {
namespace {

constexpr std::size_t kFoldWidth = 45;
constexpr char kUpperHex[] = "0123456789ABCDEF";

// The value cut after the last blank within each 45 characters while it is longer; the
// pieces keep their trailing blank. Folding ends where no blank lies within the limit.
std::vector<std::string_view> FoldAtBlanks(std::string_view value) {
    std::vector<std::string_view> pieces;
    while (value.size() > kFoldWidth) {
        const std::size_t blank = value.substr(0, kFoldWidth).rfind(' ');
        if (blank == std::string_view::npos) break;
        pieces.push_back(value.substr(0, blank + 1));
        value.remove_prefix(blank + 1);
    }
    pieces.push_back(value);
    return pieces;
}

// Characters an outgoing header cannot carry as they are. CR and LF are among them so that
// a value taken from a received message cannot start a header line of its own.
bool NeedsEscape(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 128 || c == '=' || c == '?' || c == '_' || c == '\r' || c == '\n';
}

// The line as a Q encoded word, or unchanged when it holds nothing that needs encoding.
std::string EncodeLine(std::string_view line, const std::string& charset) {
    bool needed = false;
    for (const char c : line) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128 || c == '=' || c == '\r' || c == '\n') needed = true;
    }
    if (!needed) return std::string(line);
    std::string word = "=?" + charset + "?Q?";
    for (const char c : line) {
        if (c == ' ') {
            word += '_';
        } else if (NeedsEscape(c)) {
            const auto code = static_cast<unsigned char>(c);
            word += '=';
            word += kUpperHex[code >> 4];
            word += kUpperHex[code & 15];
        } else {
            word += c;
        }
    }
    return word + "?=";
}

}  // namespace

std::string HeaderEncodeWithCharset(std::string_view header, const std::string& charset) {
    std::string result;
    bool first = true;
    for (std::string_view piece : FoldAtBlanks(header)) {
        // A line keeps its leading tab in front of the encoded text.
        if (!first) {
            result += "\r\n\t";
        } else if (piece.starts_with('\t')) {
            result += '\t';
            piece.remove_prefix(1);
        }
        first = false;
        result += EncodeLine(piece, charset);
    }
    return result;
}

std::string HeaderEncode(std::string_view header) {
    return HeaderEncodeWithCharset(header, GetCurrCharset());
}

}  // namespace orv
