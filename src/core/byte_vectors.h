// Sixteen bytes handled at once, for scans over large texts (decoding, searching). GCC and
// Clang turn these vector types into the target's vector instructions.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace orv {

using Bytes16 = unsigned char __attribute__((vector_size(16)));

inline Bytes16 Load16(const unsigned char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store16(unsigned char* p, const Bytes16& v) {
    std::memcpy(p, &v, sizeof v);
}

inline Bytes16 Splat16(unsigned char c) {
    Bytes16 v;
    for (int i = 0; i < 16; ++i) v[i] = c;
    return v;
}

// The index of the first byte that is not zero, 16 when all are (a comparison's result
// holds 0xFF where it held).
inline int FirstSetByte(const Bytes16& v) {
    static_assert(std::endian::native == std::endian::little, "bytes counted from the low end");
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, &v, sizeof low);
    std::memcpy(&high, reinterpret_cast<const unsigned char*>(&v) + sizeof low, sizeof high);
    if (low != 0) return std::countr_zero(low) / 8;
    if (high != 0) return 8 + std::countr_zero(high) / 8;
    return 16;
}

}  // namespace orv
