#include "message/base64.h"

#include <array>
#include <cstdint>

namespace orv {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each byte in the alphabet, -1 for bytes outside it.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}
constexpr auto kDecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view data, int lineLength) {
    std::string out;
    const std::size_t groups = (data.size() + 2) / 3;
    out.reserve(groups * 4 + groups * 2);
    int budget = lineLength;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        if (budget <= 0 && !out.empty()) {
            out += "\r\n";
            budget = lineLength;
        }
        const std::size_t left = data.size() - i;
        const std::uint32_t b0 = static_cast<unsigned char>(data[i]);
        const std::uint32_t b1 = left > 1 ? static_cast<unsigned char>(data[i + 1]) : 0;
        const std::uint32_t b2 = left > 2 ? static_cast<unsigned char>(data[i + 2]) : 0;
        const std::uint32_t bits = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(bits >> 18) & 63];
        out += kAlphabet[(bits >> 12) & 63];
        out += left > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[bits & 63] : '=';
        budget -= 4;
    }
    return out;
}

std::string Base64Decode(std::string_view data) {
    std::string out(data.size() / 4 * 3 + 3, '\0');
    char* next = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        // Four alphabet characters on a byte boundary, the common case, make three bytes at
        // once; anything else goes through the bit accumulator one character at a time.
        if (bitCount == 0 && i + 4 <= data.size()) {
            const int a = kDecodeTable[in[i]];
            const int b = kDecodeTable[in[i + 1]];
            const int c = kDecodeTable[in[i + 2]];
            const int d = kDecodeTable[in[i + 3]];
            if ((a | b | c | d) >= 0) {
                const auto group = static_cast<std::uint32_t>((a << 18) | (b << 12) | (c << 6) | d);
                next[0] = static_cast<char>(group >> 16);
                next[1] = static_cast<char>((group >> 8) & 0xFF);
                next[2] = static_cast<char>(group & 0xFF);
                next += 3;
                i += 4;
                continue;
            }
        }
        const int value = kDecodeTable[in[i++]];
        if (value < 0) continue;
        bits = ((bits << 6) | static_cast<std::uint32_t>(value)) & 0xFFFFFF;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *next++ = static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

}  // namespace orv
