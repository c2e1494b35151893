// Header values ready for an outgoing header line.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Folds the value at blanks into lines of at most 45 characters (joined by CR LF and a tab)
// and writes every line that needs it as a Q encoded word in the current charset.
std::string HeaderEncode(std::string_view header);
// The same with a given charset name.
std::string HeaderEncodeWithCharset(std::string_view header, const std::string& charset);

}  // namespace orv
