/*
 * Checks base64 encoding with fill characters and optional line breaks, decoding that skips
 * anything outside the alphabet, and round trips. A bit-by-bit reference decoder defines what
 * Base64Decode must return for any mixed input.
 */
#include "message/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

TEST(Base64, EncodesWithFillCharacters) {
    EXPECT_EQ(Base64Encode("abc"), "YWJj");
    EXPECT_EQ(Base64Encode("ab"), "YWI=");
    EXPECT_EQ(Base64Encode("a"), "YQ==");
    EXPECT_EQ(Base64Encode(""), "");
    EXPECT_EQ(Base64Encode(std::string("\xff\x00\xfe", 3)), "/wD+");
}

TEST(Base64, LinesHoldWholeGroupsWithoutBreaksAtTheEnds) {
    // 100 bytes make 34 groups, or 136 characters. A line length of 70 becomes whole groups of 72
    // characters, which leaves 64 characters on a second line with no line end after it.
    const std::string encoded = Base64Encode(std::string(100, 'x'), 70);
    const std::size_t crlf = encoded.find("\r\n");
    ASSERT_NE(crlf, std::string::npos);
    EXPECT_EQ(crlf, 72u);
    EXPECT_EQ(encoded.size() - crlf - 2, 64u);
    EXPECT_EQ(encoded.find("\r\n", crlf + 2), std::string::npos);

    // 76 is already a multiple of four; exactly one full line gets no line end.
    const std::string full = Base64Encode(std::string(57, 'y'));
    EXPECT_EQ(full.size(), 76u);
    EXPECT_EQ(full.find('\r'), std::string::npos);
}

TEST(Base64, DecodingSkipsForeignCharactersAndMissingFill) {
    const std::string clean = Base64Encode("The quick brown fox jumps");
    EXPECT_EQ(Base64Decode(clean), "The quick brown fox jumps");
    EXPECT_EQ(Base64Decode("VGhlIHF1\r\naWNrIGJy b3duIGZv\teCBqdW1w\r\ncw"),
              "The quick brown fox jumps");
    EXPECT_EQ(Base64Decode("YWI"), "ab");
    EXPECT_EQ(Base64Decode("Y"), "");
    // Every character outside the alphabet, the fill included, is skipped, which leaves YWJj.
    EXPECT_EQ(Base64Decode("*Y!W=J=j\x80"), "abc");
}

TEST(Base64, RoundTripsRandomBytesAtAnyLineLength) {
    std::mt19937 random(4711);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 400, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        // Line lengths run from -5 to 94, so zero and negative values are covered too.
        const int lineLength = static_cast<int>(random() % 100) - 5;
        EXPECT_EQ(Base64Decode(Base64Encode(bytes, lineLength)), bytes);
    }
}

// Bit by bit, as the decoder reads any input: alphabet characters add six bits, others are
// skipped, and every complete byte is written.
std::string ReferenceDecode(const std::string& data) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : data) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string::npos) continue;
        // Only the low 16 bits are kept. At most 12 unread bits are ever pending, so no needed bit
        // is lost.
        bits = ((bits << 6) | static_cast<unsigned>(value)) & 0xFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

TEST(Base64, DecodesAnyMixOfAlphabetFillAndForeignCharactersBitByBit) {
    // Fill signs and foreign characters can fall anywhere, not only at the end, so the decoder
    // must skip them wherever they occur.
    const std::string characters = "AZaz09+/Qw==\r\n *";
    std::mt19937 random(815);
    for (int round = 0; round < 500; ++round) {
        std::string data(random() % 40, ' ');
        for (char& c : data) c = characters[random() % characters.size()];
        EXPECT_EQ(Base64Decode(data), ReferenceDecode(data)) << data;
    }
}

}  // namespace
}  // namespace orv
