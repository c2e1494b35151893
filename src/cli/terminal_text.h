// Text between the program's Windows-1252 strings and the terminal's UTF-8.
#pragma once

#include <string>

#include "core/text_codec.h"

namespace orv::cli {

inline std::string ToTerminal(const std::string& cp1252) {
    return Cp1252ToUtf8(cp1252);
}
inline std::string FromTerminal(const std::string& utf8) {
    return Utf8ToCp1252(utf8);
}

}  // namespace orv::cli
