/*
 * Derives from a wildcard pattern the lower-cased ASCII runs that any matching text must contain,
 * and tests texts for them without regard to ASCII case. The constructor also keeps the UTF-8
 * lookalikes whose lowered letter occurs in some fragment. MayMatch answers true when every
 * fragment is found or any kept lookalike appears, since a lookalike can stand for that letter
 * once the text is lowered. ContainsAsciiNoCase screens positions sixteen at a time by their first
 * and last bytes and compares only those in full.
 */
#include "search/literal_prefilter.h"

#include <algorithm>

#include "core/byte_vectors.h"
#include "core/helpers.h"
#include "core/text_codec.h"

namespace orv::search {
namespace {

bool IsLowerAsciiLetter(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

// Setting bit 0x20 turns "A" to "Z" into "a" to "z" and no other byte into a letter.
unsigned char FoldBitFor(unsigned char c) {
    return IsLowerAsciiLetter(c) ? 0x20 : 0;
}

bool EqualsAsciiNoCase(const unsigned char* text, std::string_view needle) {
    for (std::size_t i = 0; i < needle.size(); ++i) {
        const unsigned char c = text[i];
        // Only the needle's letters give a fold bit, so text "Q" (0x51) becomes 0x71 and equals
        // needle "q", while a needle digit must match its byte exactly.
        if ((c | FoldBitFor(static_cast<unsigned char>(needle[i]))) !=
            static_cast<unsigned char>(needle[i]))
            return false;
    }
    return true;
}

// The ASCII runs of the lower-cased pattern between its wildcards.
std::vector<std::string> AsciiFragments(const std::string& likeString) {
    // The escaped form "[[]" turns back into the literal "[" before the runs are cut.
    const std::string lowered = LowerCaseUtf8(ReplaceChars(likeString, "[[]", "["));
    std::vector<std::string> fragments;
    std::string run;
    for (const char c : lowered) {
        const bool wildcard = c == '*' || c == '?' || c == '#';
        // Non-ASCII bytes end a run too, e.g. "*café au*" gives "caf" and " au".
        if (wildcard || static_cast<unsigned char>(c) >= 0x80) {
            if (!run.empty()) fragments.push_back(std::move(run));
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.empty()) fragments.push_back(std::move(run));
    return fragments;
}

}  // namespace

// Positions whose first and last bytes fit are candidates, found sixteen at a time; only
// those are compared in full.
bool ContainsAsciiNoCase(std::string_view text, std::string_view needle) {
    const std::size_t m = needle.size();
    if (m == 0) return true;
    if (text.size() < m) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto first = static_cast<unsigned char>(needle.front());
    const auto last = static_cast<unsigned char>(needle.back());
    const Bytes16 firstFold = Splat16(FoldBitFor(first));
    const Bytes16 lastFold = Splat16(FoldBitFor(last));
    const Bytes16 firstWanted = Splat16(first);
    const Bytes16 lastWanted = Splat16(last);
    // Counts the starting places, e.g. a 20-byte text and a 5-byte needle give 16: one vector
    // block and no tail loop.
    const std::size_t positions = text.size() - m + 1;
    std::size_t i = 0;
    for (; i + 16 <= positions; i += 16) {
        // The last-byte load ends at i + 15 + m - 1, which is below text.size() because i + 16 <=
        // positions.
        const Bytes16 candidates = ((Load16(bytes + i) | firstFold) == firstWanted) &
                                   ((Load16(bytes + i + m - 1) | lastFold) == lastWanted);
        if (FirstSetByte(candidates) == 16) continue;
        for (std::size_t k = 0; k < 16; ++k) {
            if (candidates[k] && EqualsAsciiNoCase(bytes + i + k, needle)) return true;
        }
    }
    for (; i < positions; ++i) {
        if (EqualsAsciiNoCase(bytes + i, needle)) return true;
    }
    return false;
}

LiteralPrefilter::LiteralPrefilter(const std::string& likeString)
    : fragments_(AsciiFragments(likeString)) {
    for (const AsciiLookalike& lookalike : kAsciiLookalikes) {
        const bool used = std::any_of(fragments_.begin(), fragments_.end(), [&](const auto& f) {
            return f.find(lookalike.lowered) != std::string::npos;
        });
        // A lookalike whose letter no fragment holds is never searched for.
        if (used) lookalikes_.push_back(lookalike.utf8);
    }
}

bool LiteralPrefilter::MayMatch(std::string_view text) const {
    const bool allFound = std::all_of(fragments_.begin(), fragments_.end(),
                                      [&](const auto& f) { return ContainsAsciiNoCase(text, f); });
    if (allFound) return true;
    // A lookalike anywhere in the text is enough for true, so false needs some fragment missing
    // and every kept lookalike absent.
    return std::any_of(lookalikes_.begin(), lookalikes_.end(), [&](std::string_view utf8) {
        return text.find(utf8) != std::string_view::npos;
    });
}

}  // namespace orv::search
