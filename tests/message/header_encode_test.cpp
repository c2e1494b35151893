#include "message/header_encode.h"

#include <gtest/gtest.h>

#include "core/setting_names.h"
#include "core/settings.h"
#include "message/header_reader.h"
#include "support/temp_home.h"

namespace orv {
namespace {

TEST(HeaderEncode, LeavesPlainTextAndEncodesTheRestAsOneWord) {
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {"Meeting at noon", "Meeting at noon"},
        {"Gr\xFC\xDF"
         "e aus K\xF6ln",
         "=?ISO-8859-1?Q?Gr=FC=DFe_aus_K=F6ln?="},
        {"a=b? c_d", "=?ISO-8859-1?Q?a=3Db=3F_c=5Fd?="},
        {"plain ? and _", "plain ? and _"},
        {"Re: x\r\nBcc: victim@example.org", "=?ISO-8859-1?Q?Re:_x=0D=0ABcc:_victim@example.org?="},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderEncodeWithCharset(c.input, "ISO-8859-1"), c.expected) << c.input;
    }
}

TEST(HeaderEncode, FoldsLongValuesAtBlanksWithinFortyFiveCharacters) {
    std::string subject;
    for (int i = 0; subject.size() < 100; ++i) subject += "part" + std::to_string(i) + " ";
    subject.resize(100);
    const std::string folded = HeaderEncodeWithCharset(subject, "ISO-8859-1");
    std::size_t lines = 1;
    for (std::size_t pos = 0; (pos = folded.find("\r\n\t", pos)) != std::string::npos; ++pos) {
        ++lines;
    }
    EXPECT_GE(lines, 2u);
    EXPECT_LE(lines, 3u);
    std::string unfolded = folded;
    for (std::size_t pos; (pos = unfolded.find("\r\n\t")) != std::string::npos;) {
        unfolded.erase(pos, 3);
    }
    EXPECT_EQ(unfolded, subject);

    // Encoded lines decode back to the value when the header is read again.
    const std::string umlauts = subject + " \xE4\xF6\xFC";
    const std::string header = "Subject: " + HeaderEncodeWithCharset(umlauts, "ISO-8859-1");
    const std::string mail = header + "\r\n\r\n";
    HeaderLineReader reader(mail);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.substr(9), umlauts);
}

TEST(HeaderEncode, UsesTheCharsetOfTheSettings) {
    test::TempHome home;
    EXPECT_EQ(HeaderEncode("\xE4"), "=?ISO-8859-1?Q?=E4?=");
    WriteSetting(setting::kCharset, "1");
    EXPECT_EQ(HeaderEncode("\xE4"), "=?ISO-8859-2?Q?=E4?=");
    WriteSetting(setting::kCharset, "9");
    EXPECT_EQ(HeaderEncode("\xE4"), "=?ISO-8859-1?Q?=E4?=");
}

}  // namespace
}  // namespace orv
