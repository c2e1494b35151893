// Reading hexadecimal digits, shared by the transfer decodings and the settings file reader.
#pragma once

namespace orv {

// The value of a hexadecimal digit in either case, -1 for any other character (inline: the
// decodings call it for every escaped byte).
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace orv
