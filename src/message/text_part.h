// The text parts of an outgoing message: charset, line ends and quoted-printable.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Quoted-printable lines never exceed this length (RFC 2045).
constexpr std::size_t kMaxEncodedLine = 76;

// Lines longer than maxLength broken with soft line breaks, never inside an "=XX" escape.
std::string LimitEncodedLines(std::string_view encoded, std::size_t maxLength);

// Every line end written as CR LF.
std::string WithCrLf(std::string_view text);

// "Content-type: text/<subtype>; charset=..." with quoted-printable, an empty line and the
// UTF-8 text in the charset it goes out in (ASCII, else the chosen charset when it fits,
// else UTF-8), wrapped at lineBreak (hard breaks when asked; 0 leaves lines unwrapped).
std::string MakeTextPart(std::string_view utf8Text, const std::string& subtype,
                         const std::string& chosenCharset, int lineBreak, bool hardBreak);

}  // namespace orv
