// A cheap test that rules out most texts before a wildcard pattern is matched in full: the
// runs of ASCII characters the pattern must find, searched in the raw bytes without regard to
// ASCII case. Full matching first decodes the whole text into lower-cased code points; this
// test reads the bytes once and compares them sixteen at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::search {

// The UTF-8 forms of the non-ASCII characters that lower-case to an ASCII letter (LATIN CAPITAL
// LETTER I WITH DOT ABOVE to "i", KELVIN SIGN to "k"), with that letter, in code point order.
struct AsciiLookalike {
    std::string_view utf8;
    char lowered;
};
inline constexpr AsciiLookalike kAsciiLookalikes[] = {{"\xC4\xB0", 'i'}, {"\xE2\x84\xAA", 'k'}};

// Whether the lower-case ASCII needle occurs in the text, ASCII letters compared without
// regard to case.
bool ContainsAsciiNoCase(std::string_view text, std::string_view needle);

class LiteralPrefilter {
  public:
    // likeString: the entry as MakeLikeString turns it into a whole-text wildcard pattern.
    explicit LiteralPrefilter(const std::string& likeString);

    // False only when the pattern cannot match the text. The text is UTF-8 or in a charset in
    // which no other non-ASCII character lower-cases to ASCII (Windows-1252 and its subsets):
    // an ASCII character of the lower-cased text then stands in the bytes as itself in either
    // case, or as one of kAsciiLookalikes.
    bool MayMatch(std::string_view text) const;

    const std::vector<std::string>& fragments() const { return fragments_; }
    bool readsLookalikes() const { return !lookalikes_.empty(); }

  private:
    std::vector<std::string> fragments_;        // lower-case ASCII runs the pattern must find
    std::vector<std::string_view> lookalikes_;  // those that lower-case into a fragment
};

}  // namespace orv::search
