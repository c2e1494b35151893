// Quoted-printable for message bodies and encoded words, and the line wrapper of bodies.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Soft line breaks ("=" before a line end) are joined; "=XX" gives the character of that
// code. An "=" followed by anything but two hex digits stays as written.
std::string QPDecode(std::string_view buffer);

// Where the text after a soft line break starting at "=" (index eq) continues, or npos when
// the "=" does not start one: a CR within the two characters after it, taken with its LF
// when the pair lies within the four characters counted from the "=". QPDecode joins there
// unless the "=" starts two hex digits.
std::size_t QPSoftBreakEnd(std::string_view text, std::size_t eq);

// Escapes "=" and every character of code 128 or more. With maxLen above 0 (1 to 49 count
// as 50) long lines that do not begin with ">" are wrapped at width 70, with soft breaks
// unless hardBreak is set; a CR LF at the very end is then dropped.
std::string QPEncode(std::string_view buffer, int maxLen, bool hardBreak);

// Wraps lines longer than maxLen at a blank near the limit; with softBreak each break is
// marked with "=" so the receiver joins the lines again. The blank stays at the line's end.
std::string QPUmbrechen(std::string_view buffer2, int maxLen, bool softBreak);

}  // namespace orv
