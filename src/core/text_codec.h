// Conversions between the program's Windows-1252 byte strings and UTF-8, used only where
// text leaves the libraries: file names on disk and the settings files.
#pragma once

#include <string>
#include <string_view>

namespace orv {

std::string Cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 form become "?"; malformed bytes are taken as Latin-1.
std::string Utf8ToCp1252(std::string_view text);

// Windows-1252 text as UTF-16 little-endian bytes (no terminator) and back; code units
// without a Windows-1252 form become "?".
std::string Cp1252ToUtf16Le(std::string_view text);
std::string Utf16LeToCp1252(std::string_view bytes);

}  // namespace orv
