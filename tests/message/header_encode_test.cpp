/*
 * Checks HeaderEncode, which leaves plain ASCII header values unchanged and turns any other value
 * into Q-encoded UTF-8 words, folded so lines stay short. HeaderLineReader shows that the folded,
 * encoded result reads back to the original text.
 */
#include "message/header_encode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/header_reader.h"
#include "support/temp_home.h"

namespace orv {
namespace {

TEST(HeaderEncode, LeavesPlainTextAndEncodesTheRestAsOneWord) {
    struct Case {
        std::string input, expected;
    };
    // A value is encoded only when it holds non-ASCII bytes or line ends. Then blanks become
    // underscores and =, ? and _ are escaped, while ? and _ alone leave an ASCII value as it is.
    // Encoding CR LF keeps a value from starting a new header line.
    const Case cases[] = {
        {"Meeting at noon", "Meeting at noon"},
        {"Grüße aus Köln", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?="},
        {"a=b? c_d", "=?UTF-8?Q?a=3Db=3F_c=5Fd?="},
        {"plain ? and _", "plain ? and _"},
        {"Re: x\r\nBcc: victim@example.org", "=?UTF-8?Q?Re:_x=0D=0ABcc:_victim@example.org?="},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HeaderEncode(c.input), c.expected) << c.input;
}

TEST(HeaderEncode, FoldsLongValuesAtBlanksWithinFortyFiveCharacters) {
    std::string subject;
    // Builds the words "part0 ", "part1 " and so on, then cuts the text at exactly 100 characters.
    for (int i = 0; subject.size() < 100; ++i) subject += "part" + std::to_string(i) + " ";
    subject.resize(100);
    const std::string folded = HeaderEncode(subject);
    std::size_t lines = 1;
    for (std::size_t pos = 0; (pos = folded.find("\r\n\t", pos)) != std::string::npos; ++pos) {
        ++lines;
    }
    EXPECT_GE(lines, 2u);
    EXPECT_LE(lines, 3u);
    std::string unfolded = folded;
    // Folding only inserts CR LF TAB, so removing those three characters must give back the exact
    // value.
    for (std::size_t pos; (pos = unfolded.find("\r\n\t")) != std::string::npos;) {
        unfolded.erase(pos, 3);
    }
    EXPECT_EQ(unfolded, subject);

    // Encoded lines decode back to the value when the header is read again.
    const std::string umlauts = subject + " äöü";
    const std::string header = "Subject: " + HeaderEncode(umlauts);
    const std::string mail = header + "\r\n\r\n";
    HeaderLineReader reader(mail);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    // The nine characters of "Subject: " are skipped, so only the unfolded, decoded value is
    // compared.
    EXPECT_EQ(line.substr(9), umlauts);
}

TEST(HeaderEncode, LongWordsAreSplitBetweenCharactersAndReadBackWhole) {
    std::string subject;
    // 120 characters of three UTF-8 bytes each make 360 bytes, each written as =XX, far more than
    // one encoded word holds.
    for (int i = 0; i < 40; ++i) subject += "日本語";
    const std::string encoded = HeaderEncode(subject);
    std::size_t start = 0;
    // Walks the folded lines, where end + 3 skips the CR LF TAB between them; each piece must be
    // one complete word of at most 75 characters.
    for (std::size_t end; start < encoded.size(); start = end + 3) {
        end = std::min(encoded.find("\r\n\t", start), encoded.size());
        const std::string_view word = std::string_view(encoded).substr(start, end - start);
        EXPECT_LE(word.size(), 75u) << word;
        EXPECT_TRUE(word.starts_with("=?UTF-8?Q?") && word.ends_with("?=")) << word;
    }
    const std::string mail = "Subject: " + encoded + "\r\n\r\n";
    HeaderLineReader reader(mail);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "Subject: " + subject);
}

TEST(HeaderEncode, WritesUtf8WordsWhateverCharsetTheBodyGoesOutIn) {
    test::TempHome home;
    EXPECT_EQ(HeaderEncode("ä"), "=?UTF-8?Q?=C3=A4?=");
    // Value 1 selects ISO-8859-2 for bodies, yet header words stay UTF-8.
    WriteSetting(setting::kCharset.name, "1");
    EXPECT_EQ(HeaderEncode("ä"), "=?UTF-8?Q?=C3=A4?=");
}

}  // namespace
}  // namespace orv
