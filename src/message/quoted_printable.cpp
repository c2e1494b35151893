#include "message/quoted_printable.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "core/byte_vectors.h"
#include "core/hex_digit.h"

namespace orv {
namespace {

constexpr std::array<std::int8_t, 256> MakeHexDigitValues() {
    std::array<std::int8_t, 256> values{};
    for (std::size_t byte = 0; byte < 256; ++byte)
        values[byte] = static_cast<std::int8_t>(HexDigitValue(static_cast<char>(byte)));
    return values;
}
constexpr auto kHexDigitValues = MakeHexDigitValues();

constexpr char kUpperHex[] = "0123456789ABCDEF";

// The wrapping walk over the text as it grows by the inserted breaks. Positions are
// counted from 1; the materialised front of the text is out_, the rest is still in in_.
class LineWrapper {
  public:
    LineWrapper(std::string_view text, int maxLen, bool softBreak)
        : in_(text), maxLen_(maxLen), breakText_(softBreak ? "=\r\n" : "\r\n") {
        out_.reserve(text.size() + text.size() / 16);
    }

    std::string run() {
        int n = 0;
        std::size_t lineFloor = 0;     // position of the LF that ended the previous line
        std::size_t pendingUntil = 0;  // a break already made ahead of the walk ends here
        for (std::size_t j = 0; j < length(); ++j) {
            if (n == maxLen_ && j > pendingUntil) {
                const std::size_t after = ChooseBreak(j, lineFloor);
                if (after == 0) return rest();
                InsertBreakAfter(after);
                pendingUntil = after + breakText_.size();
                if (after < j) lineFloor = std::max(lineFloor, pendingUntil);
                n = 0;
            }
            ++n;
            if (j > 0 && j + 1 <= length() && at(j) == '\r' && at(j + 1) == '\n') {
                n = 0;
                lineFloor = std::max(lineFloor, j + 1);
            }
        }
        return rest();
    }

  private:
    std::size_t length() const { return out_.size() + (in_.size() - next_); }

    char at(std::size_t pos) {
        while (out_.size() < pos) out_ += in_[next_++];
        return out_[pos - 1];
    }

    // The text as it stands: the materialised front and the untouched rest.
    std::string rest() {
        out_.append(in_.substr(next_));
        next_ = in_.size();
        return std::move(out_);
    }

    // The position to break after, 0 for none. The blank left of j is looked for only in
    // the current line, so an earlier line is never broken a second time; without one the
    // break goes behind the next blank on the right.
    std::size_t ChooseBreak(std::size_t j, std::size_t lineFloor) {
        std::size_t s = 0;
        for (std::size_t p = j; p > lineFloor && p > 0; --p) {
            if (at(p) == ' ') {
                s = p;
                break;
            }
        }
        const std::size_t r = FirstBlankFrom(j);
        if (r == 0) return 0;
        if (s == 0) return r;
        const double d = std::nearbyint((static_cast<double>(r) - s - 2) / 2);
        return static_cast<double>(j) - s - 1 < d ? s : r;
    }

    // Position of the first blank at or after pos, 0 when there is none.
    std::size_t FirstBlankFrom(std::size_t pos) {
        const std::size_t from = pos == 0 ? 0 : pos - 1;
        if (from < out_.size()) {
            const std::size_t hit = out_.find(' ', from);
            if (hit != std::string::npos) return hit + 1;
        }
        const std::size_t inFrom = next_ + (from > out_.size() ? from - out_.size() : 0);
        if (!blankCacheValid_ || inFrom < blankCacheFrom_ ||
            (blankCacheHit_ != std::string_view::npos && inFrom > blankCacheHit_)) {
            blankCacheHit_ = in_.find(' ', inFrom);
            blankCacheFrom_ = inFrom;
            blankCacheValid_ = true;
        }
        if (blankCacheHit_ == std::string_view::npos) return 0;
        return out_.size() + (blankCacheHit_ - next_) + 1;
    }

    void InsertBreakAfter(std::size_t pos) {
        at(pos);
        out_.insert(pos, breakText_);
    }

    std::string_view in_;
    std::size_t next_ = 0;
    std::string out_;
    int maxLen_;
    std::string breakText_;
    bool blankCacheValid_ = false;
    std::size_t blankCacheFrom_ = 0;
    std::size_t blankCacheHit_ = 0;
};

}  // namespace

std::size_t QPSoftBreakEnd(std::string_view text, std::size_t eq) {
    std::size_t cr = std::string_view::npos;
    for (std::size_t k = eq + 1; k <= eq + 2 && k < text.size(); ++k) {
        if (text[k] != '\r') continue;
        if (k + 1 < text.size() && text[k + 1] == '\n') return k + 2;
        if (cr == std::string_view::npos) cr = k;
    }
    return cr == std::string_view::npos ? cr : cr + 1;
}

std::string QPDecode(std::string_view buffer) {
    // Room for a last whole block of sixteen bytes; each byte read writes at most one.
    std::string out(buffer.size() + 16, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(buffer.data());
    auto* next = reinterpret_cast<unsigned char*>(out.data());
    const Bytes16 equalsSigns = Splat16('=');
    std::size_t i = 0;
    while (i < buffer.size()) {
        // Text runs up to the next "=" are copied sixteen bytes at a time.
        if (i + 16 <= buffer.size()) {
            const Bytes16 block = Load16(in + i);
            Store16(next, block);
            const auto run = static_cast<std::size_t>(FirstSetByte(block == equalsSigns));
            next += run;
            i += run;
            if (run == 16) continue;
        } else if (in[i] != '=') {
            *next++ = in[i++];
            continue;
        }
        // Escapes often come in runs ("=C3=BC"): decoded here one after another.
        while (i + 2 < buffer.size() && in[i] == '=') {
            const int high = kHexDigitValues[in[i + 1]];
            const int low = kHexDigitValues[in[i + 2]];
            if ((high | low) < 0) break;
            *next++ = static_cast<unsigned char>(high * 16 + low);
            i += 3;
        }
        if (i >= buffer.size() || in[i] != '=') continue;
        const std::size_t softEnd = QPSoftBreakEnd(buffer, i);
        if (softEnd != std::string_view::npos) {
            i = softEnd;
            continue;
        }
        // An "=" that starts neither a soft break nor two hex digits is kept as written, and
        // decoding goes on right behind it: the robust reading RFC 2045 advises.
        *next++ = '=';
        ++i;
    }
    out.resize(static_cast<std::size_t>(next - reinterpret_cast<unsigned char*>(out.data())));
    return out;
}

std::string QPEncode(std::string_view buffer, int maxLen, bool hardBreak) {
    std::string encoded;
    encoded.reserve(buffer.size() + buffer.size() / 8);
    for (const char c : buffer) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128 || c == '=') {
            encoded += '=';
            encoded += kUpperHex[code >> 4];
            encoded += kUpperHex[code & 15];
        } else {
            encoded += c;
        }
    }
    if (maxLen <= 0) return encoded;
    if (maxLen < 50) maxLen = 50;
    if (encoded.ends_with("\r\n")) encoded.resize(encoded.size() - 2);

    std::string out;
    out.reserve(encoded.size() + encoded.size() / 16);
    std::string_view text = encoded;
    while (true) {
        const std::size_t end = text.find("\r\n");
        const std::string_view line = text.substr(0, end);
        if (line.size() > static_cast<std::size_t>(maxLen) && !line.starts_with('>')) {
            out += QPUmbrechen(line, 70, !hardBreak);
        } else {
            out += line;
        }
        if (end == std::string_view::npos) break;
        out += "\r\n";
        text.remove_prefix(end + 2);
    }
    return out;
}

std::string QPUmbrechen(std::string_view buffer2, int maxLen, bool softBreak) {
    if (maxLen <= 0) return std::string(buffer2);
    return LineWrapper(buffer2, maxLen, softBreak).run();
}

}  // namespace orv
