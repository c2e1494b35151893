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
    std::string out;
    out.reserve(data.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : data) {
        const int value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value < 0) continue;
        bits = ((bits << 6) | static_cast<std::uint32_t>(value)) & 0xFFFFFF;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out += static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    return out;
}

}  // namespace orv
