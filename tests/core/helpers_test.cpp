#include "core/helpers.h"

#include <gtest/gtest.h>

#include <clocale>

#include "core/text_codec.h"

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
    for (const Case& c : cases) EXPECT_EQ(CalcByte(c.bytes), c.text) << c.bytes;
}

TEST(Helpers, CalcByteUsesTheLocaleDecimalSeparator) {
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    std::string text = CalcByte(1536);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1,50 KB");
}

TEST(Helpers, ReplaceChars) {
    struct Case {
        const char *text, *find, *insert, *result;
    };
    const Case cases[] = {
        {"Hello World", "WORLD", "there", "Hello there"},     {"aaa", "a", "aa", "aaaaaa"},
        {"%GN and %gn", "%gn", "Bob", "Bob and Bob"},         {"abc", "", "x", "abc"},
        {"\xC4rger \xE4rger", "\xE4", "ae", "aerger aerger"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceChars(c.text, c.find, c.insert), c.result) << c.text;
}

TEST(Helpers, ValTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"", 0},        {"abc", 0}, {"12abc", 12}, {" -3.5", -3.5},
                          {"0.75", 0.75}, {"+7", 7},  {"1e3", 1000}, {"inf", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(Helpers, Windows1252AndUtf8RoundTrip) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80 \xE4"), "\xE2\x82\xAC \xC3\xA4");
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xE6\x97\xA5"), "\x80?");
    EXPECT_EQ(Utf16LeToCp1252(Cp1252ToUtf16Le(all)), all);
}

}  // namespace
}  // namespace orv
