// The program's text is UTF-8. These helpers check it, cut it to byte widths, read fields
// written by the Windows program (Windows-1252), fold case for names compared without case,
// and convert to and from the UTF-16LE of the settings files' hex values.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF);
// plain ASCII and the empty text are.
bool IsValidUtf8(std::string_view text);

// Every character of the text as its code point, and the text itself, with every byte that
// belongs to no well-formed character replaced by U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view text);
std::string ReplaceMalformedUtf8(std::string_view text);

// A stored text as UTF-8: valid UTF-8 stays as it is; anything else was written in
// Windows-1252 (the Windows program's folders and settings) and is converted from it.
std::string StoredTextToUtf8(std::string_view stored);

// The longest beginning of the text that has at most maxBytes bytes and ends on a character
// boundary; a malformed byte counts as a character of its own.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

// Lower case of every character the system's Unicode tables know (ASCII alone when they are
// missing), for comparing names without case; malformed bytes stay as they are.
std::string LowerCaseUtf8(std::string_view text);

std::string Cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 form become "?"; malformed bytes are taken as Latin-1.
std::string Utf8ToCp1252(std::string_view text);

// UTF-16 little-endian bytes (no terminator, no byte-order mark) and back. Malformed input on
// either side becomes U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text);
std::string Utf16LeToUtf8(std::string_view bytes);

}  // namespace orv
