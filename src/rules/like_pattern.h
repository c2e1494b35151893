// The patterns of the filter rules: one entry of a condition, turned into a matcher once and
// then tested against many texts. An entry is a wildcard pattern ("*", "?", "#", anchored by a
// leading "[" and a trailing "]"), optionally negated by a leading "NOT ", or a regular
// expression written as /expression/ (case-sensitive) or /expression/i.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace orv::rules {

// Turns an entry into a whole-text wildcard pattern: a missing start anchor becomes a leading
// "*", a missing end anchor a trailing "*", and every "[" becomes the class "[[]".
std::string MakeLikeString(const std::string& text);

// UTF-8 as one wide character per code point; invalid bytes become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);

// A text prepared once for matching by many patterns: as written (valid UTF-8, for regular
// expressions) and lower-cased (one code point per character, for wildcard patterns).
struct MatchText {
    explicit MatchText(std::string_view utf8);
    std::string asWritten;
    std::wstring lowered;
};

class Pattern {
  public:
    explicit Pattern(const std::string& entry);

    bool Matches(const MatchText& text) const;
    const std::string& entry() const { return entry_; }
    // Why the entry cannot be used (a regular expression that is refused); "" when it is usable.
    const std::string& problem() const { return problem_; }

  private:
    // One step of a wildcard pattern: a run of any characters, or exactly one character.
    struct Token {
        enum class Kind { AnyRun, OneChar, OneDigit, Literal };
        Kind kind;
        wchar_t literal = 0;
        bool Accepts(wchar_t c) const;
    };

    void compileWildcard(const std::string& body);
    void compileRegex(const std::string& body, bool ignoreCase);
    bool wildcardMatches(std::wstring_view text) const;

    std::string entry_;
    bool negate_ = false;
    bool isRegex_ = false;
    std::vector<Token> tokens_;
    // Shared so that rules stay copyable; RE2 matches in linear time without recursion, so no
    // expression and no text can make a match slow or exhaust the stack.
    std::shared_ptr<const re2::RE2> regex_;
    std::string problem_;
};

}  // namespace orv::rules
