/*
 * Pins the filter-rule pattern language in tables: how an entry becomes a like string, which texts
 * a Pattern matches, which entries report a problem, and how Utf8ToWide treats bad bytes. Each
 * table row prints its entry on failure, so a broken case names itself.
 */
#include "rules/like_pattern.h"

#include <gtest/gtest.h>

namespace orv::rules {
namespace {

TEST(MakeLikeStringTest, AnchorsAndBracketClass) {
    // A leading "[" anchors the start and a trailing "]" the end, each dropping its "*". Any other
    // "[" is written "[[]", so "a[b" becomes "*a[[]b*" and "[[x]" becomes "[[]x". An empty entry
    // and a lone "[" both give "*".
    const std::pair<std::string, std::string> cases[] = {
        {"offer", "*offer*"}, {"[Re:", "Re:*"}, {"invoice]", "*invoice"},
        {"[abc]", "abc"},     {"*x*", "*x*"},   {"a[b", "*a[[]b*"},
        {"[[x]", "[[]x"},     {"", "*"},        {"[", "*"},
    };
    for (const auto& [entry, like] : cases) EXPECT_EQ(MakeLikeString(entry), like) << entry;
}

struct PatternCase {
    std::string entry;
    std::string text;
    bool matches;
};

TEST(PatternTest, MatchesTable) {
    // "?" counts "λ" as one character although it is two UTF-8 bytes. A leading "[" is taken as
    // the anchor before it could stand for itself, so "[spam]" must equal the whole text. Case
    // folding neither strips accents nor expands "ß". A refused expression matches nothing,
    // whether negated or not, and a lone "/" is plain text.
    const PatternCase cases[] = {
        // Plain entries match anywhere, without regard to case.
        {"offer", "Special OFFER today", true},
        {"offer", "nothing here", false},
        // Anchors.
        {"[Re:", "re: lunch", true},
        {"[Re:", "Fw: re: lunch", false},
        {"invoice]", "Your invoice", true},
        {"invoice]", "invoice attached", false},
        {"[abc]", "ABC", true},
        {"[abc]", "abcd", false},
        // Wildcards: "*" any run, "?" one character, "#" one digit.
        {"[a*c]", "ac", true},
        {"[a*c]", "abbbc", true},
        {"[a?c]", "ac", false},
        {"[a?c]", "abc", true},
        {"[a?c]", "aλc", true},
        {"order ###", "your order 123 shipped", true},
        {"order ###", "your order 12x shipped", false},
        {"[a*b*c]", "axxbyyc", true},
        {"[a*b*c]", "axxcyyb", false},
        // "[" inside stands for itself.
        {"[spam]", "[SPAM] buy now", false},
        {"[[spam]", "[SPAM] buy now", false},
        {"[[spam]*", "[SPAM] buy now", true},
        {"list[", "the list[ here", true},
        {"list[", "the list here", false},
        // Negation: "NOT " in any case, only before more text.
        {"NOT newsletter", "weekly newsletter", false},
        {"not newsletter", "hello", true},
        {"NOT ", "NOT here", true},
        // Case folding beyond ASCII.
        {"ΚΑΛΗΜΕΡΑ", "καλημέρα κόσμε", false},
        {"ΚΑΛΗΜΈΡΑ", "καλημέρα κόσμε", true},
        {"[straße]", "STRASSE", false},
        {"Ärger", "kein ärger", true},
        // Regular expressions: /expression/ keeps case, /expression/i ignores it in any script.
        {"/^Re: \\d+$/", "Re: 42", true},
        {"/^Re: \\d+$/", "re: 42", false},
        {"/^re: \\d+$/i", "RE: 42", true},
        {"/\\D/i", "123", false},
        {"/λόγος/i", "ΛΌΓΟΣ", true},
        {"/^.{3}$/", "αβγ", true},
        {"NOT /spam/i", "SPAM here", false},
        {"NOT /spam/i", "ham", true},
        {"/unclosed(/", "unclosed(", false},
        {"NOT /unclosed(/", "anything", false},
        {"/", "a/b", true},
    };
    for (const auto& c : cases) {
        // MatchText wraps the text before matching, and a failing row prints both the entry and
        // the text.
        EXPECT_EQ(Pattern(c.entry).Matches(MatchText(c.text)), c.matches)
            << "entry \"" << c.entry << "\" text \"" << c.text << "\"";
    }
}

TEST(PatternTest, BadRegularExpressionIsReportedAndGoodOneIsNot) {
    // Only entries written as /.../ are compiled, so the plain "a[b" reports no problem.
    EXPECT_NE(Pattern("/a[b/").problem(), "");
    EXPECT_EQ(Pattern("/a[b]/").problem(), "");
    EXPECT_EQ(Pattern("a[b").problem(), "");
}

TEST(Utf8ToWideTest, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(Utf8ToWide("a\xC3\xA9"), L"a\u00E9");
    // A lone byte that starts no valid sequence turns into a single U+FFFD, and the bytes around
    // it survive. The four-byte sequence becomes a single wchar_t, which requires a 32-bit
    // wchar_t.
    EXPECT_EQ(Utf8ToWide("a\xE9z"), L"a\uFFFDz");
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), std::wstring(1, static_cast<wchar_t>(0x1F600)));
}

}  // namespace
}  // namespace orv::rules
