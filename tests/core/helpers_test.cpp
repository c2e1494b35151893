/*
 * Checks the text helpers: byte counts shown with units, search and replace that ignores ASCII
 * case, case changes that leave multi-byte UTF-8 characters whole, and reading a leading number.
 */
#include "core/helpers.h"

#include <gtest/gtest.h>

#include <clocale>

namespace orv {
namespace {

TEST(Helpers, CalcByte) {
    struct Case {
        double bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00 Byte"},     {1023, "1023.00 Byte"},     {1536, "1.50 KB"},
        {1048576, "1.00 MB"}, {5.5 * 1048576, "5.50 MB"}, {3.0 * 1073741824, "3.00 GB"},
    };
    // Units step by 1024, so 1536 / 1024 = 1.5 gives 1.50 KB while 1023 stays in bytes; every case
    // shows two decimals.
    for (const Case& c : cases) EXPECT_EQ(CalcByte(c.bytes), c.text) << c.bytes;
}

TEST(Helpers, CalcByteUsesTheLocaleDecimalSeparator) {
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    std::string text = CalcByte(1536);
    // The locale is put back before the expectation, so a failed check cannot leave later tests
    // with a German decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1,50 KB");
}

TEST(Helpers, ReplaceChars) {
    struct Case {
        const char *text, *find, *insert, *result;
    };
    const Case cases[] = {
        {"Hello World", "WORLD", "there", "Hello there"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"%GN and %gn", "%gn", "Bob", "Bob and Bob"},
        {"abc", "", "x", "abc"},
        // Letters beyond ASCII are matched as written.
        {"\xC3\x84rger \xC3\xA4rger", "\xC3\xA4", "ae", "\xC3\x84rger aerger"},
    };
    // The aa case gives six letters, so inserted text is not searched again; an empty find leaves
    // the text as it is.
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceChars(c.text, c.find, c.insert), c.result) << c.text;
}

TEST(Helpers, CaseChangesLeaveMultiByteCharactersWhole) {
    EXPECT_EQ(LCase("Content-TYPE: Gr\xC3\x9C\xC3\x9F"), "content-type: gr\xC3\x9C\xC3\x9F");
    EXPECT_EQ(UCase("\xCE\xB1\xCE\xB2 subject"), "\xCE\xB1\xCE\xB2 SUBJECT");
    // The offset counts bytes: the leading two-byte character and the space put the match at 3.
    EXPECT_EQ(FindNoCase("\xC3\xA4 FROM: x", "from:"), 3u);
    EXPECT_FALSE(EqualsNoCase("\xC3\x8A", "\xC3\x9A"));  // \u00CA and \u00DA stay apart
}

TEST(Helpers, ValTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"", 0},        {"abc", 0}, {"12abc", 12}, {" -3.5", -3.5},
                          {"0.75", 0.75}, {"+7", 7},  {"1e3", 1000}, {"inf", 0}};
    // Leading spaces and a sign are accepted, reading stops at the first character that cannot
    // continue the number, and a word such as inf counts as no number.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace orv
