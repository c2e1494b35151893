// Header values ready for an outgoing header line.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Folds the UTF-8 value at blanks into lines of at most 45 characters (joined by CR LF and a
// tab) and writes every line that needs it as Q encoded words in UTF-8, whatever charset the
// body goes out in: every reader decodes UTF-8 words, and no character is lost.
std::string HeaderEncode(std::string_view header);

}  // namespace orv
