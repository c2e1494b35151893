#include "message/header_reader.h"

#include "core/helpers.h"
#include "message/base64.h"
#include "message/quoted_printable.h"

namespace orv {
namespace {

constexpr std::string_view kIsoOpener = "=?ISO-8859-1?";
constexpr std::string_view kWindowsOpener = "=?WINDOWS-1252?";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void TrimRight(std::string& text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
}

// Finds a pattern (without case) at or after monotonically growing positions, remembering
// the last hit so that a long line is searched only once.
class ForwardFinder {
  public:
    ForwardFinder(std::string_view text, std::string_view pattern)
        : text_(text), pattern_(pattern) {}

    std::size_t from(std::size_t pos) {
        if (!searched_ || (hit_ != std::string_view::npos && pos > hit_)) {
            hit_ = FindNoCase(text_, pattern_, pos);
            searched_ = true;
        }
        return hit_;
    }

  private:
    std::string_view text_;
    std::string_view pattern_;
    bool searched_ = false;
    std::size_t hit_ = std::string_view::npos;
};

// The decoded text of one encoded word's "letter?text" part; other letters stay as written.
std::string DecodeWord(std::string_view word) {
    if (word.size() >= 2 && word[1] == '?') {
        if (word[0] == 'Q' || word[0] == 'q') {
            std::string text(word.substr(2));
            for (char& c : text) {
                if (c == '_') c = ' ';
            }
            return QPDecode(text);
        }
        if (word[0] == 'B' || word[0] == 'b') return Base64Decode(word.substr(2));
    }
    return std::string(word);
}

}  // namespace

std::string DecodeEncodedWords(std::string_view line) {
    if (line.find("?=") == std::string_view::npos) return std::string(line);
    std::string out;
    out.reserve(line.size());
    ForwardFinder iso(line, kIsoOpener);
    ForwardFinder windows(line, kWindowsOpener);
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t isoAt = iso.from(pos);
        const std::size_t windowsAt = windows.from(pos);
        const bool useWindows = windowsAt != std::string_view::npos &&
                                (isoAt == std::string_view::npos || windowsAt < isoAt);
        const std::size_t opener = useWindows ? windowsAt : isoAt;
        if (opener == std::string_view::npos) break;
        const std::size_t wordStart =
            opener + (useWindows ? kWindowsOpener.size() : kIsoOpener.size());
        // The letter and its "?" are skipped before looking for the end of the word.
        const std::size_t wordEnd = line.find("?=", wordStart + 2);
        if (wordEnd == std::string_view::npos) break;
        out.append(line.substr(pos, opener - pos));
        out += DecodeWord(line.substr(wordStart, wordEnd - wordStart));
        pos = wordEnd + 2;
    }
    if (pos < line.size()) out.append(line.substr(pos));
    return out;
}

bool HeaderLineReader::next(std::string& line) {
    if (ended_) return false;
    const std::size_t end = mail_.find("\r\n", pos_);
    if (end == std::string_view::npos) return false;
    std::string unfolded(mail_.substr(pos_, end - pos_));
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
    line = DecodeEncodedWords(unfolded);
    if (emptyLine) ended_ = true;
    return true;
}

}  // namespace orv
