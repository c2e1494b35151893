/*
 * Checks the text conversions: UTF-8 validation, reading stored text that is either UTF-8 or
 * Windows-1252, cutting UTF-8 to a byte limit, lower-casing, and conversion to and from UTF-16
 * little endian and Windows-1252. Each test feeds fixed byte strings and expects exact bytes back,
 * so any change to a mapping shows up as a failed comparison.
 */
#include "core/text_codec.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(TextCodec, IsValidUtf8AcceptsOnlyWellFormedText) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // Overlong forms, surrogates and code points above U+10FFFF are rejected even though their
    // byte patterns look regular; a zero byte is valid, and its string is built with an explicit
    // length because a literal would stop at the zero.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "Plain text\r\n", true},
        {"two, three and four bytes", "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"Windows-1252", "M\xFCller", false},
        {"lone continuation byte", "a\x80", false},
        {"cut inside a character", "\xE6\x97", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"zero byte", std::string("a\0b", 3), true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
}

TEST(TextCodec, StoredTextIsUtf8OrWindows1252) {
    // Text that is already valid UTF-8 passes through unchanged.
    EXPECT_EQ(StoredTextToUtf8("Gr\xC3\xBC\xC3\x9F"
                               "e \xE6\x97\xA5"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE6\x97\xA5");
    // Text that is not valid UTF-8 is read as Windows-1252 as a whole, bytes from the 0x80 range
    // included.
    EXPECT_EQ(StoredTextToUtf8("M\xFCller \x80 \x93quoted\x94"),
              "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D");
}

TEST(TextCodec, CutUtf8EndsOnACharacterBoundary) {
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // two characters of three bytes
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string cut;
    };
    // A character the limit would split is dropped whole: the six-byte text cut at 5 keeps only
    // its first three-byte character, and cut at 2 keeps nothing.
    const Case cases[] = {
        {japanese, 6, japanese},
        {japanese, 5, "\xE6\x97\xA5"},
        {japanese, 3, "\xE6\x97\xA5"},
        {japanese, 2, ""},
        {"a\xC3\xA9", 2, "a"},
        {"ab\xF0\x9F\x98\x80", 5, "ab"},
        {"\xFF\xFE"
         "abc",
         3,
         "\xFF\xFE"
         "a"},  // malformed bytes count one each
        {"short", 100, "short"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutUtf8(c.text, c.maxBytes), c.cut) << c.text << " at " << c.maxBytes;
        // Cutting must never turn valid text into invalid text; for input that was invalid
        // already, nothing is asserted.
        EXPECT_TRUE(IsValidUtf8(CutUtf8(c.text, c.maxBytes)) || !IsValidUtf8(c.text));
    }
}

TEST(TextCodec, LowerCaseFoldsEveryScriptCharacterByCharacter) {
    EXPECT_EQ(LowerCaseUtf8("ABC \xC3\x84\xC3\x96\xC3\x9C \xCE\x91\xCE\xA9 \xD0\x96\xD0\xAF "
                            "\xE6\x97\xA5"),
              "abc \xC3\xA4\xC3\xB6\xC3\xBC \xCE\xB1\xCF\x89 \xD0\xB6\xD1\x8F \xE6\x97\xA5");
    // Byte by byte, the second bytes of "Ê" and "Ú" would fold together.
    EXPECT_NE(LowerCaseUtf8("\xC3\x8A"), LowerCaseUtf8("\xC3\x9A"));
    // A byte that is not valid UTF-8 is kept as it is, and the letters on both sides of it are
    // still folded.
    EXPECT_EQ(LowerCaseUtf8("A\xFF"
                            "B"),
              "a\xFF"
              "b");
}

TEST(TextCodec, Utf16LittleEndianBothWays) {
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x98\x80";
    const std::string utf16 = Utf8ToUtf16Le(text);
    // ASCII characters take two bytes each, the low byte first.
    EXPECT_EQ(utf16.substr(0, 4), std::string("G\0r\0", 4));
    EXPECT_EQ(utf16.substr(utf16.size() - 4),
              std::string("\x3D\xD8\x00\xDE", 4));  // a surrogate pair
    EXPECT_EQ(Utf16LeToUtf8(utf16), text);
    // A lone leading surrogate is replaced, and the 'a' after it still decodes.
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xD8"
                                        "a\0",
                                        4)),
              "\xEF\xBF\xBD"
              "a");
    // An invalid UTF-8 byte becomes one UTF-16 unit instead of being dropped.
    EXPECT_EQ(Utf8ToUtf16Le("\xFF"), "\xFD\xFF");
}

TEST(TextCodec, Windows1252AndUtf8) {
    std::string all;
    // Every byte value except zero must survive the trip to UTF-8 and back, so the Windows-1252
    // mapping covers all 255 values in both directions.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80 \xE4"), "\xE2\x82\xAC \xC3\xA4");
    // A character Windows-1252 cannot hold becomes "?" instead of being dropped or failing the
    // conversion.
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xE6\x97\xA5"), "\x80?");
}

}  // namespace
}  // namespace orv
