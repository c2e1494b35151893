#include "message/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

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

// For each position in a group of four characters, each byte's value shifted into place, or
// kNotInAlphabet: a group's 24 bits are the four looked-up values or-ed together.
constexpr std::uint32_t kNotInAlphabet = 0x80000000;
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeGroupTables() {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::size_t position = 0; position < 4; ++position) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const int value = kDecodeTable[byte];
            tables[position][byte] = value < 0 ? kNotInAlphabet
                                               : static_cast<std::uint32_t>(value)
                                                     << (6 * (3 - position));
        }
    }
    return tables;
}
constexpr auto kGroupTables = MakeGroupTables();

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
    // One byte of room for the fourth byte that a group's whole-word store writes.
    std::string out(data.size() / 4 * 3 + 4, '\0');
    char* next = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        // Groups of four alphabet characters on a byte boundary, the common case, make three
        // bytes at once; anything else goes through the bit accumulator a character at a time.
        while (bitCount == 0 && i + 4 <= data.size()) {
            const std::uint32_t group = kGroupTables[0][in[i]] | kGroupTables[1][in[i + 1]] |
                                        kGroupTables[2][in[i + 2]] | kGroupTables[3][in[i + 3]];
            if (group & kNotInAlphabet) break;
            const std::uint32_t bigEndian = __builtin_bswap32(group << 8);
            std::memcpy(next, &bigEndian, sizeof bigEndian);
            next += 3;
            i += 4;
        }
        if (i >= data.size()) break;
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
