#include "message/header_reader.h"

#include <optional>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "message/base64.h"
#include "message/quoted_printable.h"

namespace orv {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void TrimRight(std::string& text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
}

// Longer charset names are no charset; the bound keeps the search for the name's end short.
constexpr std::size_t kMaxCharsetLength = 75;

// One encoded word "=?charset?letter?text?=" of a line: its end and its decoded bytes.
struct EncodedWord {
    std::size_t end = 0;  // just behind the closing "?="
    std::string charset;  // normalised, without an RFC 2231 language
    std::string bytes;    // the text with its Q or B encoding undone, still in the charset
};

// Finds "?=" at or after a position, remembering the last search so that a long line is
// searched only once while the positions grow.
class WordEndFinder {
  public:
    explicit WordEndFinder(std::string_view line) : line_(line) {}

    std::size_t from(std::size_t pos) {
        if (pos < searchedFrom_ || (hit_ != std::string_view::npos && pos > hit_)) {
            hit_ = line_.find("?=", pos);
            searchedFrom_ = pos;
        }
        return hit_;
    }

  private:
    std::string_view line_;
    std::size_t searchedFrom_ = std::string_view::npos;
    std::size_t hit_ = std::string_view::npos;
};

std::string DecodeQ(std::string_view text) {
    std::string underscoresAsBlanks(text);
    for (char& c : underscoresAsBlanks) {
        if (c == '_') c = ' ';
    }
    return QPDecode(underscoresAsBlanks);
}

// The encoded word that starts with "=?" at the position, or nothing when the text there is
// not a well-formed one (it then stays as written).
std::optional<EncodedWord> ParseEncodedWord(std::string_view line, std::size_t at,
                                            WordEndFinder& ends) {
    const std::size_t nameStart = at + 2;
    std::string_view name = line.substr(nameStart, kMaxCharsetLength + 1);
    const std::size_t nameLength = name.find('?');
    if (nameLength == std::string_view::npos || nameLength == 0) return std::nullopt;
    const std::size_t nameEnd = nameStart + nameLength;
    name = name.substr(0, nameLength);
    name = name.substr(0, name.find('*'));
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
    if (nameEnd + 2 >= line.size() || line[nameEnd + 2] != '?') return std::nullopt;
    const char letter = line[nameEnd + 1];
    const bool quoted = letter == 'Q' || letter == 'q';
    if (!quoted && letter != 'B' && letter != 'b') return std::nullopt;
    const std::size_t textStart = nameEnd + 3;
    const std::size_t textEnd = ends.from(textStart);
    if (textEnd == std::string_view::npos) return std::nullopt;
    const std::string_view text = line.substr(textStart, textEnd - textStart);
    EncodedWord word;
    word.end = textEnd + 2;
    word.charset = NormalizeCharsetName(name);
    word.bytes = quoted ? DecodeQ(text) : Base64Decode(text);
    return word;
}

// Builds the decoded line. Adjacent words in one charset are converted together, so that a
// character whose bytes were split over two words comes out whole.
class DecodedLine {
  public:
    void addText(std::string_view text) {
        if (text.empty()) return;
        flushWords();
        // Raw bytes in a header: valid UTF-8 stays, anything else is Windows-1252.
        out_ += DecodeToUtf8(text, "");
    }

    void addWord(EncodedWord word) {
        if (pendingBytes_.empty() || word.charset != pendingCharset_) flushWords();
        pendingCharset_ = std::move(word.charset);
        pendingBytes_ += word.bytes;
    }

    std::string take() {
        flushWords();
        return std::move(out_);
    }

  private:
    void flushWords() {
        if (!pendingBytes_.empty()) out_ += DecodeToUtf8(pendingBytes_, pendingCharset_);
        pendingBytes_.clear();
    }

    std::string out_;
    std::string pendingCharset_;
    std::string pendingBytes_;
};

}  // namespace

std::string DecodeEncodedWords(std::string_view line) {
    DecodedLine decoded;
    WordEndFinder ends(line);
    std::size_t pos = 0;
    bool afterWord = false;
    for (std::size_t at = line.find("=?"); at != std::string_view::npos;) {
        std::optional<EncodedWord> word = ParseEncodedWord(line, at, ends);
        if (!word) {
            at = line.find("=?", at + 1);
            continue;
        }
        const std::string_view between = line.substr(pos, at - pos);
        // Blanks between two encoded words only separate them (RFC 2047, 6.2).
        if (!afterWord || between.find_first_not_of(" \t") != std::string_view::npos)
            decoded.addText(between);
        pos = word->end;
        decoded.addWord(std::move(*word));
        afterWord = true;
        at = line.find("=?", pos);
    }
    decoded.addText(line.substr(pos));
    return decoded.take();
}

bool HeaderLineReader::next(std::string& line) {
    std::string unfolded;
    if (!nextUnfolded(unfolded)) return false;
    line = DecodeEncodedWords(unfolded);
    return true;
}

bool HeaderLineReader::nextUnfolded(std::string& unfolded) {
    if (ended_) return false;
    const std::size_t end = mail_.find("\r\n", pos_);
    if (end == std::string_view::npos) return false;
    unfolded.assign(mail_.substr(pos_, end - pos_));
    pos_ = end + 2;
    const bool emptyLine = unfolded.empty();
    while (!unfolded.empty() && pos_ < mail_.size() && IsBlank(mail_[pos_])) {
        std::size_t contEnd = mail_.find("\r\n", pos_);
        const std::size_t next = contEnd == std::string_view::npos ? mail_.size() : contEnd + 2;
        if (contEnd == std::string_view::npos) contEnd = mail_.size();
        const std::string continuation = Trim(mail_.substr(pos_ + 1, contEnd - pos_ - 1));
        TrimRight(unfolded);
        unfolded += ' ';
        unfolded += continuation;
        pos_ = next;
    }
    if (emptyLine) ended_ = true;
    return true;
}

}  // namespace orv
