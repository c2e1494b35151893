/*
 * Tests the ASCII prefilter that rules out texts a LIKE pattern cannot match before the full match
 * runs. ContainsAsciiNoCase is checked as a case-insensitive substring search that folds only
 * ASCII letters. LiteralPrefilter is built from rules::MakeLikeString and must answer false only
 * when the text cannot hold the pattern; it answers true whenever the full match has to decide.
 * The last test recomputes kAsciiLookalikes by lower-casing every non-ASCII code point, because
 * the prefilter depends on that list being complete and in code point order.
 */
#include "search/literal_prefilter.h"

#include <gtest/gtest.h>

#include "core/text_codec.h"
#include "rules/like_pattern.h"

namespace orv::search {
namespace {

// Encodes only code points from 0x80 up, as there is no one-byte branch; the only caller starts at
// 0x80. For example, 0xE9 takes the first branch and gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
std::string Utf8Of(char32_t cp) {
    std::string out;
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

// Inserts the needle at every offset from 0 to 40, so the cases cover the start of the text, the
// end of the text and every position in between.
TEST(ContainsAsciiNoCaseTest, FindsTheNeedleAtEveryPlaceInEitherCase) {
    const std::string filler(40, '.');
    for (std::size_t at = 0; at <= filler.size(); ++at) {
        std::string text = filler;
        text.insert(at, "NeEdLe");
        EXPECT_TRUE(ContainsAsciiNoCase(text, "needle")) << at;
        // Index at+5 is the last letter of the inserted needle, so changing it must remove the
        // only match.
        text[at + 5] = 'x';
        EXPECT_FALSE(ContainsAsciiNoCase(text, "needle")) << at;
    }
    // An empty needle is found in any text, and a needle longer than the text is never found.
    EXPECT_TRUE(ContainsAsciiNoCase("x", ""));
    EXPECT_FALSE(ContainsAsciiNoCase("ab", "abc"));
    // Only letters fold: "@" is not "`", "[" is not "{".
    EXPECT_FALSE(ContainsAsciiNoCase("@[ and more text to fill", "`{"));
    // Punctuation still matches itself exactly; only the folding of letters differs from plain
    // search.
    EXPECT_TRUE(ContainsAsciiNoCase("a [x] and more text to fill", "[x]"));
}

struct PrefilterCase {
    std::string entry;
    std::string text;
    bool mayMatch;
};

// An expected false means the text lacks an ASCII fragment the entry requires. An expected true
// only means the prefilter cannot rule the text out. The all-capital Greek entry stays true for
// any text, and texts with a lookalike sign in place of an ASCII letter must stay true as well.
TEST(LiteralPrefilterTest, RulesOutOnlyTextsThePatternCannotMatch) {
    const PrefilterCase cases[] = {
        {"invoice", "Your INVOICE is attached", true},
        {"invoice", "Your bill is attached", false},
        {"[re:*lunch]", "RE: about lunch", true},
        {"[re:*lunch]", "RE: about dinner", false},
        {"order ###", "order 123", true},
        {"grüße", "GRÜSSE", true},  // holds "gr" and "e": the full match decides
        {"grüße", "hallo", false},
        {"ΚΑΛΗΜΕΡΑ", "anything", true},
        {"[[x]", "[X] y", true},
        {"[[x]", "x y", false},
        {"kelvin",
         "\xE2\x84\xAA"
         "elvin",
         true},
        {"dotted i", "dotted \xC4\xB0", true},
        {"dotted", "DOTTED", true},
    };
    for (const PrefilterCase& c : cases) {
        // Each entry goes through the same LIKE conversion the rules use, so the prefilter sees
        // real patterns rather than raw strings.
        const LiteralPrefilter prefilter(rules::MakeLikeString(c.entry));
        EXPECT_EQ(prefilter.MayMatch(c.text), c.mayMatch) << c.entry << " / " << c.text;
    }
}

// The prefilter relies on this list: every other non-ASCII character lower-cases to a
// non-ASCII one.
TEST(LiteralPrefilterTest, LookalikesAreEveryCharacterThatLowerCasesToAscii) {
    std::string found;
    // Walks every code point above ASCII, skipping the surrogate range, which has no UTF-8 form.
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string utf8 = Utf8Of(cp);
        const std::string lowered = LowerCaseUtf8(utf8);
        // Keeps only characters whose lower-case form is a single ASCII byte, which are the ones
        // an ASCII fragment could meet after folding.
        if (lowered.size() == 1 && static_cast<unsigned char>(lowered[0]) < 0x80)
            found += utf8 + lowered + ";";
    }
    std::string expected;
    for (const AsciiLookalike& l : kAsciiLookalikes)
        expected += std::string(l.utf8) + l.lowered + ";";
    // The comparison is of one string built in order, so the table must list exactly these
    // characters and in ascending code point order.
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace orv::search
