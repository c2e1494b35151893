// Percent-decoding in its two readings of "%%".
#include "core/percent_decode.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// One input with the result expected under each reading of a doubled percent sign.
struct DecodeCase {
    std::string_view text;
    std::string_view onePercent;  // "%%" read as one "%"
    std::string_view notSpecial;  // "%%" without a meaning of its own
};

TEST(PercentDecode, BothReadingsOfDoublePercent) {
    using namespace std::string_view_literals;
    // The readings differ only where %% occurs: in %%41 one gives %41 and decodes no further, the
    // other keeps the first % and decodes %41 to A. Incomplete or non-hex escapes stay literal,
    // and + is not a space.
    const DecodeCase cases[] = {
        {"Hi%20there", "Hi there", "Hi there"},
        {"a+b", "a+b", "a+b"},
        {"%4a%4A", "JJ", "JJ"},
        {"100%", "100%", "100%"},
        {"%4", "%4", "%4"},
        {"%zz%4g", "%zz%4g", "%zz%4g"},
        {"50%%", "50%", "50%%"},
        {"%%41", "%41", "%A"},
        {"a%00b", "a\0b"sv, "a\0b"sv},
        {"%C3%A9", "\xC3\xA9", "\xC3\xA9"},
        {"", "", ""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(PercentDecode(c.text, DoublePercent::OnePercent), c.onePercent) << c.text;
        EXPECT_EQ(PercentDecode(c.text, DoublePercent::NotSpecial), c.notSpecial) << c.text;
    }
}

}  // namespace
}  // namespace orv
