#include "message/header_encode.h"

#include <algorithm>
#include <vector>

namespace orv {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::size_t kFoldWidth = 45;
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr std::string_view kWordStart = "=?UTF-8?Q?";
constexpr std::string_view kWordEnd = "?=";
// An encoded word is at most 75 characters long (RFC 2047).
constexpr std::size_t kMaxWordLength = 75;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of bytes of the first maxCharacters characters of the UTF-8 text.
std::size_t BytesOfCharacters(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        if (characters++ == maxCharacters) return i;
    }
    return text.size();
}

// The value cut after the last blank within each 45 characters while it is longer; the
// pieces keep their trailing blank. Folding ends where no blank lies within the limit.
std::vector<std::string_view> FoldAtBlanks(std::string_view value) {
    std::vector<std::string_view> pieces;
    for (std::size_t limit; (limit = BytesOfCharacters(value, kFoldWidth)) < value.size();) {
        const std::size_t blank = value.substr(0, limit).rfind(' ');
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

bool NeedsEncoding(std::string_view line) {
    for (const char c : line) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128 || c == '=' || c == '\r' || c == '\n') return true;
    }
    return false;
}

void AppendQ(std::string& out, char c) {
    if (c == ' ') {
        out += '_';
    } else if (NeedsEscape(c)) {
        const auto code = static_cast<unsigned char>(c);
        out += '=';
        out += kUpperHex[code >> 4];
        out += kUpperHex[code & 15];
    } else {
        out += c;
    }
}

// The line as Q encoded words in UTF-8, or unchanged when it holds nothing that needs
// encoding. A word that would grow beyond 75 characters is continued in the next one on a
// line of its own; a character is never split between two words.
std::string EncodeLine(std::string_view line) {
    if (!NeedsEncoding(line)) return std::string(line);
    std::string result;
    std::string word(kWordStart);
    std::string character;
    for (std::size_t i = 0; i < line.size();) {
        character.clear();
        do {
            AppendQ(character, line[i++]);
        } while (i < line.size() && IsContinuationByte(line[i]));
        if (word.size() > kWordStart.size() &&
            word.size() + character.size() + kWordEnd.size() > kMaxWordLength) {
            result += word;
            result += kWordEnd;
            result += "\r\n\t";
            word = kWordStart;
        }
        word += character;
    }
    return result + word + std::string(kWordEnd);
}

bool IsAsciiText(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool IsAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A character an atom may hold (RFC 5322 atext).
bool IsAtomCharacter(char c) {
    return IsAlphaNumeric(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != npos;
}

// A character an encoded word in a phrase may carry as it is (RFC 2047, section 5 (3)).
bool IsPhraseWordCharacter(char c) {
    return IsAlphaNumeric(c) || c == '!' || c == '*' || c == '+' || c == '-' || c == '/';
}

bool IsAtom(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), IsAtomCharacter);
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t", pos);
        if (start == npos) break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        pos = end;
    }
    return words;
}

std::string QuotedString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void AppendPhraseQ(std::string& out, char c) {
    if (c == ' ') {
        out += '_';
    } else if (IsPhraseWordCharacter(c)) {
        out += c;
    } else {
        const auto code = static_cast<unsigned char>(c);
        out += '=';
        out += kUpperHex[code >> 4];
        out += kUpperHex[code & 15];
    }
}

// The text as encoded words of at most 75 characters, separated by blanks (which a decoder
// drops between encoded words); a character is never split between two words.
std::string PhraseWords(std::string_view text) {
    std::string result;
    std::string word(kWordStart);
    std::string character;
    for (std::size_t i = 0; i < text.size();) {
        character.clear();
        do {
            AppendPhraseQ(character, text[i++]);
        } while (i < text.size() && IsContinuationByte(text[i]));
        if (word.size() > kWordStart.size() &&
            word.size() + character.size() + kWordEnd.size() > kMaxWordLength) {
            result += word + std::string(kWordEnd) + " ";
            word = kWordStart;
        }
        word += character;
    }
    return result + word + std::string(kWordEnd);
}

}  // namespace

std::string PhraseEncode(std::string_view name) {
    // A line break in a name would end the header line.
    std::string oneLine(name);
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    const std::vector<std::string_view> words = Words(oneLine);
    if (IsAsciiText(oneLine)) {
        if (std::all_of(words.begin(), words.end(), IsAtom)) return oneLine;
        return QuotedString(oneLine);
    }
    std::string phrase;
    for (std::size_t i = 0; i < words.size();) {
        if (!phrase.empty()) phrase += ' ';
        if (IsAtom(words[i])) {
            phrase += words[i++];
            continue;
        }
        // The run of words that need encoding, with the blanks between them, in one go.
        std::string run(words[i++]);
        while (i < words.size() && !IsAtom(words[i])) run += " " + std::string(words[i++]);
        phrase += PhraseWords(run);
    }
    return phrase;
}

std::string HeaderEncode(std::string_view header) {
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
        result += EncodeLine(piece);
    }
    return result;
}

}  // namespace orv
