// Percent-decoding of URL text: of "mailto:" links, "file:" addresses and the extended
// parameter values of MIME headers.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// What "%%" means: one "%" (the decoding of links handed to the program), or nothing of its
// own, so the second "%" may start an escape (file addresses, parameter values).
enum class DoublePercent { OnePercent, NotSpecial };

// "%" and two hexadecimal digits (either case) become the byte they name, "%00" included; a
// "%" without two such digits stays, and so does "+".
std::string PercentDecode(std::string_view text, DoublePercent doublePercent);

}  // namespace orv
