#include "search/quoted_printable_prefilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_vectors.h"
#include "core/hex_digit.h"
#include "message/quoted_printable.h"

namespace orv::search {
namespace {

// Whether text starts with the lower-case ASCII prefix, ASCII letters compared without
// regard to case.
bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto wanted = static_cast<unsigned char>(prefix[i]);
        const unsigned char folded = wanted >= 'a' && wanted <= 'z' ? (c | 0x20) : c;
        if (folded != wanted) return false;
    }
    return true;
}

// One pass over the encoded text: the fragments found so far across soft breaks, and whether
// an escape or a lookalike made the answer unsure, so the decoded text must decide.
class EncodedScan {
  public:
    EncodedScan(const LiteralPrefilter& prefilter, std::string_view text)
        : fragments_(prefilter.fragments()),
          lookalikes_(prefilter.readsLookalikes()),
          text_(text),
          found_(fragments_.size(), false) {
        for (const std::string& fragment : fragments_) {
            reach_ = std::max(reach_, fragment.size() - 1);
            for (const char c : fragment) {
                const auto code = static_cast<unsigned char>(c);
                fragmentBytes_[code] = true;
                if (code >= 'a' && code <= 'z') fragmentBytes_[code - 0x20] = true;
            }
        }
    }

    bool mayMatch() {
        if (fragmentBytes_['\r'] || fragmentBytes_['\n']) return true;
        for (std::size_t i = 0; i < fragments_.size(); ++i)
            found_[i] = ContainsAsciiNoCase(text_, fragments_[i]);
        if (std::all_of(found_.begin(), found_.end(), [](bool f) { return f; })) return true;
        if (!scanSpots()) return true;
        return std::all_of(found_.begin(), found_.end(), [](bool f) { return f; });
    }

  private:
    const unsigned char* bytes() const {
        return reinterpret_cast<const unsigned char*>(text_.data());
    }

    unsigned char at(std::size_t i) const {
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
    }

    // Visits every "=" that may start a soft break or the escape of an ASCII character and,
    // when lookalikes count, every byte that may begin one, sixteen places at a time. False
    // when a spot leaves the answer to the decoded text.
    bool scanSpots() {
        const unsigned char* p = bytes();
        const std::size_t n = text_.size();
        std::size_t i = 0;
        for (; i + 18 <= n; i += 16) {
            const Bytes16 here = Load16(p + i);
            const Bytes16 next = Load16(p + i + 1);
            const Bytes16 after = Load16(p + i + 2);
            const Bytes16 equals = here == Splat16('=');
            Bytes16 spots = equals & (((next - Splat16('0')) < Splat16(8)) |
                                      (next == Splat16('\r')) | (after == Splat16('\r')));
            if (lookalikes_) spots |= lookalikeStarts(here, next, after, equals);
            std::uint64_t halves[2];
            std::memcpy(halves, &spots, sizeof halves);
            if ((halves[0] | halves[1]) == 0) continue;
            if (!visitSpots(halves[0], i) || !visitSpots(halves[1], i + 8)) return false;
        }
        for (; i < n; ++i) {
            if (!visitSpot(i)) return false;
        }
        return true;
    }

    // The spots whose bytes are set in eight flags (0xFF each) for the places from.
    bool visitSpots(std::uint64_t flags, std::size_t from) {
        while (flags != 0) {
            const int bit = std::countr_zero(flags);
            flags &= ~(std::uint64_t{0xFF} << bit);
            if (!visitSpot(from + static_cast<std::size_t>(bit / 8))) return false;
        }
        return true;
    }

    // The bytes 0xC4 and 0xE2 that begin the lookalikes, written as they are or escaped.
    static Bytes16 lookalikeStarts(const Bytes16& here, const Bytes16& next, const Bytes16& after,
                                   const Bytes16& equals) {
        const Bytes16 nextFolded = next | Splat16(0x20);
        const Bytes16 escaped = equals & (((nextFolded == Splat16('c')) & (after == Splat16('4'))) |
                                          ((nextFolded == Splat16('e')) & (after == Splat16('2'))));
        return escaped | (here == Splat16(0xC4)) | (here == Splat16(0xE2));
    }

    bool visitSpot(std::size_t i) {
        const unsigned char c = at(i);
        if (c == 0xC4 || c == 0xE2) return !lookalikes_;
        if (c != '=') return true;
        const int high = HexDigitValue(static_cast<char>(at(i + 1)));
        const int low = HexDigitValue(static_cast<char>(at(i + 2)));
        if (high >= 0 && low >= 0) return escapeKeepsAnswer(high * 16 + low);
        // "=" CR LF, the common soft break, is told apart without the general rule.
        const bool plainBreak = at(i + 1) == '\r' && at(i + 2) == '\n';
        const std::size_t end = plainBreak ? i + 3 : QPSoftBreakEnd(text_, i);
        return end == std::string_view::npos || lookAcrossBreak(i, end);
    }

    bool escapeKeepsAnswer(int value) const {
        if (value >= 0x80) return !(lookalikes_ && (value == 0xC4 || value == 0xE2));
        return !fragmentBytes_[static_cast<std::size_t>(value)];
    }

    // Whether a fragment can run across the soft break from eq to end at all: the characters
    // next to it on both sides must belong to a fragment, or be another line end or "=".
    bool mayJoin(std::size_t eq, std::size_t end) const {
        if (eq == 0 || end >= text_.size()) return false;
        const unsigned char before = at(eq - 1);
        const unsigned char after = at(end);
        return (fragmentBytes_[before] || before == '\r' || before == '\n') &&
               (fragmentBytes_[after] || after == '=');
    }

    // Looks for the fragments in the bytes they can take on either side of the soft break
    // from eq to end. False when another line end lies so close that a fragment could run
    // across it too.
    bool lookAcrossBreak(std::size_t eq, std::size_t end) {
        if (!mayJoin(eq, end)) return true;
        const std::size_t from = eq >= reach_ ? eq - reach_ : 0;
        const std::string_view before = text_.substr(from, eq - from);
        if (before.find_first_of("\r\n") != std::string_view::npos) return false;
        std::string_view after = text_.substr(end, reach_ + 2);
        const std::size_t cr = after.find('\r');
        if (cr != std::string_view::npos) {
            const std::size_t lineEnd = end + cr;
            if (text_[lineEnd - 1] == '=' || text_[lineEnd - 2] == '=') return false;
            after = after.substr(0, cr);
        }
        for (std::size_t i = 0; i < fragments_.size(); ++i)
            found_[i] = found_[i] || SplitBy(fragments_[i], before, after);
        return true;
    }

    // Whether the fragment is an end of before followed by a start of after.
    static bool SplitBy(std::string_view fragment, std::string_view before,
                        std::string_view after) {
        for (std::size_t head = 1; head < fragment.size(); ++head) {
            const std::size_t tail = fragment.size() - head;
            if (head > before.size() || tail > after.size()) continue;
            if (StartsWithAsciiNoCase(before.substr(before.size() - head),
                                      fragment.substr(0, head)) &&
                StartsWithAsciiNoCase(after, fragment.substr(head)))
                return true;
        }
        return false;
    }

    const std::vector<std::string>& fragments_;
    const bool lookalikes_;
    std::string_view text_;
    std::vector<bool> found_;
    std::array<bool, 256> fragmentBytes_{};
    std::size_t reach_ = 0;
};

}  // namespace

bool QuotedPrintableMayMatch(const LiteralPrefilter& prefilter, std::string_view encoded) {
    if (prefilter.fragments().empty()) return true;
    return EncodedScan(prefilter, encoded).mayMatch();
}

}  // namespace orv::search
