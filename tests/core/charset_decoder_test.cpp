/*
 * Checks DecodeToUtf8 and NormalizeCharsetName, which turn mail text in a declared charset into
 * UTF-8. The cases cover labels in many spellings, including quoted and padded labels and codec
 * names written by other mail libraries. They also cover the fallback for missing or unknown
 * labels, and the replacement of bytes that cannot be decoded while the rest of the text is kept.
 */
#include "core/charset_decoder.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DecodeToUtf8, TextsOfRealMailInTheirCharsets) {
    struct Case {
        std::string charset, bytes, text;
    };
    // Labels differ in case, separators and aliases, so each must reach the same decoder as its
    // usual name. The second GB2312 row needs a decoder wider than GB2312 itself, which
    // NormalizeCharsetName provides by mapping gb2312 to GB18030.
    const Case cases[] = {
        {"UTF-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x80\x93 \xE6\x97\xA5",
         "Grüße – 日"},
        {"iso-8859-1",
         "Gr\xFC\xDF"
         "e \x80",
         "Grüße €"},
        {"latin1", "K\xF6ln", "Köln"},
        {"ISO-8859-2",
         "\xA3\xF3"
         "d\xBC",
         "Łódź"},
        {"iso-8859-15", "\xA4 \xBCuvre", "€ Œuvre"},
        {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
        {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"iso-8859-7", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", "Καλημέρα"},
        {"Shift_JIS", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
        {"x-sjis", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
        {"ISO-2022-JP", "\x1B$BF|K\\8l\x1B(B", "日本語"},
        {"gb2312", "\xD6\xD0\xCE\xC4", "中文"},
        // GBK beyond GB2312, labelled as GB2312 as mail programs do.
        {"GB2312", "\xE9\x46", "镕"},
        {"big5", "\xA4\xA4\xA4\xE5", "中文"},
        {"EUC-KR", "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어"},
        {"ks_c_5601-1987", "\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF", "똠방각하"},
        {"iso-8859-8-i", "\xF9\xEC\xE5\xED", "שלום"},
        {"\"UTF-8\" ", "\xC3\xA4", "ä"},
        // The codec names Python's mail library writes.
        {"eucgb2312_cn", "\xD6\xD0\xCE\xC4", "中文"},
        {"big5_tw", "\xA4\xA4\xA4\xE5", "中文"},
        {"euc_kr", "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어"},
        {"ks_c_5601", "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어"},
        {"euc_jp", "\xC6\xFC\xCB\xDC\xB8\xEC", "日本語"},
        {"shift_jis", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
        {"iso2022_jp", "\x1B$BF|K\\8l\x1B(B", "日本語"},
        {"koi8_r", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
        {"iso8859_2",
         "\xA3\xF3"
         "d\xBC",
         "Łódź"},
        {"latin_1", "K\xF6ln", "Köln"},
        {"utf_16_be", std::string("\0K\0\xF6", 4), "Kö"},
        {"ISO_8859-2:1987",
         "\xA3\xF3"
         "d\xBC",
         "Łódź"},
    };
    // A failing check prints the charset label of the case.
    for (const auto& c : cases) EXPECT_EQ(DecodeToUtf8(c.bytes, c.charset), c.text) << c.charset;
}

TEST(DecodeToUtf8, UndeclaredOrUnknownKeepsUtf8AndReadsTheRestAsWindows1252) {
    // The odd labels include a control byte, a path-like text and a 60-letter name, and all are
    // treated as undeclared.
    const std::string charsets[] = {"",          "us-ascii",    "x-unknown-charset", "unknown-8bit",
                                    "utf-8\x01", "a/../../etc", std::string(60, 'x')};
    for (const std::string& charset : charsets) {
        // Valid UTF-8 stays as it is, while the second text, which is not valid UTF-8, is read
        // byte by byte as Windows-1252.
        EXPECT_EQ(DecodeToUtf8("Gr\xC3\xBC\xC3\x9F"
                               "e",
                               charset),
                  "Grüße")
            << charset;
        EXPECT_EQ(DecodeToUtf8("Gr\xFC\xDF"
                               "e \x93quoted\x94",
                               charset),
                  "Grüße “quoted”")
            << charset;
    }
}

TEST(DecodeToUtf8, InvalidBytesBecomeReplacementCharactersAndTheRestIsKept) {
    struct Case {
        std::string charset, bytes, text;
    };
    // Each invalid byte in these cases gives one replacement character. The four-byte sequence
    // beyond the Unicode range gives four, the five-byte one gives five, and the sequence cut off
    // at the end gives two. Empty input gives empty output.
    const Case cases[] = {
        {"utf-8", "caf\xC3 ok \xFF\xFE end", "caf\uFFFD ok \uFFFD\uFFFD end"},
        {"utf-8", "overlong \xC0\xAF, surrogate \xED\xA0\x80.",
         "overlong \uFFFD\uFFFD, surrogate "
         "\uFFFD\uFFFD\uFFFD."},
        {"utf-8", "cut at the end \xE2\x82", "cut at the end \uFFFD\uFFFD"},
        {"utf-8", "beyond \xF4\x90\x80\x80 and \xF8\x88\x80\x80\x80!",
         "beyond \uFFFD\uFFFD\uFFFD\uFFFD and \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD!"},
        {"shift_jis", "\x93\xFA\x80\x96\x7B", "日\uFFFD本"},
        {"euc-kr", "\xC7\xD1\xFF rest", "한\uFFFD rest"},
        {"utf-8", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeToUtf8(c.bytes, c.charset), c.text) << c.bytes;
}

TEST(NormalizeCharsetName, AliasesSupersetsAndNamesThatDeclareNothing) {
    // Surrounding spaces are trimmed and the letters are upper-cased.
    EXPECT_EQ(NormalizeCharsetName(" UTF8 "), "UTF-8");
    // Latin1 and gb2312 map to the wider sets WINDOWS-1252 and GB18030.
    EXPECT_EQ(NormalizeCharsetName("Latin1"), "WINDOWS-1252");
    EXPECT_EQ(NormalizeCharsetName("gb2312"), "GB18030");
    EXPECT_EQ(NormalizeCharsetName("koi8-r"), "KOI8-R");
    // An empty result counts as no declared charset: US-ASCII and a name with a //TRANSLIT suffix
    // both give it.
    EXPECT_EQ(NormalizeCharsetName("US-ASCII"), "");
    EXPECT_EQ(NormalizeCharsetName("utf-8//TRANSLIT"), "");
}

}  // namespace
}  // namespace orv
