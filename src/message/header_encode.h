// Header values ready for an outgoing header line.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Folds the UTF-8 value at blanks into lines of at most 45 characters (joined by CR LF and a
// tab) and writes every line that needs it as Q encoded words in UTF-8, whatever charset the
// body goes out in: every reader decodes UTF-8 words, and no character is lost.
std::string HeaderEncode(std::string_view header);

// A display name as an RFC 5322 phrase: plain ASCII words stay as they are, an ASCII name with
// specials (",", ".", "<", ...) becomes a quoted string, and every run of words that holds other
// characters becomes RFC 2047 words in UTF-8 that encode whole words only, with every special
// and the blanks inside the run encoded, so that a decoder never splits the name.
std::string PhraseEncode(std::string_view name);

}  // namespace orv
