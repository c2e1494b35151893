#include "message/quoted_printable.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace orv {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, end == std::string::npos ? end : end - pos));
        if (end == std::string::npos) return lines;
        pos = end + 2;
    }
}

// A paragraph of short words, 120 characters long.
std::string Words120() {
    std::string text;
    for (int i = 0; text.size() < 120; ++i) text += "word" + std::to_string(i % 10) + " ";
    return text.substr(0, 120);
}

TEST(QPDecode, DecodesEscapesAndSoftBreaks) {
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {"a=3db=3D", "a=b="},
        {"Gr=FC=DFe",
         "Gr\xFC\xDF"
         "e"},
        {"first=\r\nsecond", "firstsecond"},
        {"first= \r\nsecond", "firstsecond"},  // a blank before the line end goes too
        {"first=\rsecond", "firstsecond"},     // a lone CR
        {"hard\r\nbreak", "hard\r\nbreak"},
        {"under_score", "under_score"},
    };
    for (const auto& c : cases) EXPECT_EQ(QPDecode(c.input), c.expected) << c.input;
}

// Long texts are decoded sixteen bytes at a time: every escape, soft break and kept "=" at
// every place of such a block, and at the very end of the text.
TEST(QPDecode, DecodesAtEveryPlaceOfALongText) {
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {"a=3Db", "a=b"}, {"=\r\n", ""},  {"= \r\n", ""}, {"=\r", ""},
        {"=ZZ", "=ZZ"},   {"==41", "=A"}, {"=4", "=4"},   {"=", "="},
    };
    for (const auto& c : cases) {
        for (std::size_t before = 0; before <= 20; ++before) {
            for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{17}}) {
                const std::string front(before, 'f');
                const std::string back(after, 'b');
                const std::string input = front + c.input + back;
                // An escape cut short by the end stays as written only at the very end.
                if (after > 0 && (c.input == "=4" || c.input == "=")) continue;
                EXPECT_EQ(QPDecode(input), front + c.expected + back) << input;
            }
        }
    }
}

TEST(QPDecode, KeepsInvalidEscapesAsWritten) {
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {"=ZZ", "=ZZ"},         {"a=G1rest", "a=G1rest"},
        {"=1Grest", "=1Grest"}, {"x=4", "x=4"},  // cut short at the end
        {"end=", "end="},       {"==41", "=A"},  // decoding goes on right behind a kept "="
        {"=3d=zz=3D", "==zz="}, {"bare=\nlf", "bare=\nlf"},  // only a CR makes a soft break
    };
    for (const auto& c : cases) EXPECT_EQ(QPDecode(c.input), c.expected) << c.input;
}

TEST(QPEncode, EscapesHighCharactersAndEqualsOnly) {
    EXPECT_EQ(QPEncode("M\xFCller = 5\r\n\ttab ", 0, false), "M=FCller =3D 5\r\n\ttab ");
}

TEST(QPEncode, WrapsLongLinesWithSoftOrHardBreaks) {
    const std::string line = Words120();
    for (const bool hard : {false, true}) {
        const std::string wrapped = QPEncode(line, 76, hard);
        const auto lines = SplitLines(wrapped);
        ASSERT_GE(lines.size(), 2u) << wrapped;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), 76u) << lines[i];
            EXPECT_GE(lines[i].size(), 60u) << lines[i];
            EXPECT_TRUE(lines[i].ends_with(hard ? " " : " =")) << lines[i];
        }
        std::string joined;
        for (auto l : lines)
            joined += hard ? l : l.substr(0, l.size() - (l.ends_with("=") ? 1 : 0));
        EXPECT_EQ(joined, line);
    }
}

TEST(QPEncode, LeavesQuotedAndShortLinesAndDropsTheLastLineEnd) {
    const std::string quoted = "> " + Words120();
    EXPECT_EQ(QPEncode(quoted, 76, false), quoted);
    EXPECT_EQ(QPEncode("short\r\nlines\r\n", 76, false), "short\r\nlines");
    // Widths below 50 count as 50: a 60-character line is wrapped only at 70 anyway.
    const std::string sixty = Words120().substr(0, 60);
    EXPECT_EQ(QPEncode(sixty, 10, false), sixty);
}

TEST(QPUmbrechen, NeverBreaksALineWithoutBlanks) {
    const std::string noBlanks(300, 'x');
    EXPECT_EQ(QPUmbrechen(noBlanks, 70, true), noBlanks);
    const std::string blankOnlyAtStart = "a " + noBlanks;
    EXPECT_EQ(QPUmbrechen(blankOnlyAtStart, 70, true), blankOnlyAtStart);
}

TEST(QPUmbrechen, BreaksAnEarlierLineOnlyOnce) {
    // A word far longer than the width: the text before it is broken once, the word stays
    // whole on its own line, and wrapping goes on behind it without empty lines.
    const std::string text =
        "some words " + std::string(400, 'u') + " more words here and " + Words120() + "end";
    for (const bool soft : {true, false}) {
        const auto lines = SplitLines(QPUmbrechen(text, 70, soft));
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], soft ? "some words =" : "some words ");
        EXPECT_TRUE(lines[1].starts_with(std::string(400, 'u'))) << lines[1];
        for (const auto& l : lines) EXPECT_NE(l, soft ? "=" : "");
    }
}

TEST(QuotedPrintable, RoundTripsRandomText) {
    std::mt19937 random(1234);
    const std::string pieces[] = {" ", " ", "word", "=", "\r\n", "\xFC", "> ", "x", "longerword"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 80);
        for (int i = 0; i < count; ++i) {
            if (random() % 4 == 0) {
                text += static_cast<char>(random() % 256);
            } else {
                text += pieces[random() % std::size(pieces)];
            }
        }
        EXPECT_EQ(QPDecode(QPEncode(text, 0, false)), text);
        std::string withoutLastBreak = text;
        if (withoutLastBreak.ends_with("\r\n")) withoutLastBreak.resize(text.size() - 2);
        EXPECT_EQ(QPDecode(QPEncode(text, 70, false)), withoutLastBreak);
    }
}

TEST(QuotedPrintable, LongInputStaysLinear) {
    // Ten megabytes in one line: a quadratic wrapper or decoder would not finish.
    std::string big;
    big.reserve(10'000'000);
    while (big.size() < 10'000'000) big += "ab=cd \xE4 ";
    const std::string encoded = QPEncode(big, 76, false);
    EXPECT_EQ(QPDecode(encoded), big);
    const std::string sparse =
        " " + std::string(5'000'000, 'x') + " " + std::string(5'000'000, 'y');
    EXPECT_EQ(QPDecode(QPUmbrechen(sparse, 70, true)), sparse);
}

}  // namespace
}  // namespace orv
