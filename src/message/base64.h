// Base64 for attachments, inline pictures and the SMTP login. Strings are byte strings.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Lines of whole four-character groups: the line length rounded up to a multiple of 4,
// joined by CR LF, with no CR LF before the first or after the last group.
std::string Base64Encode(std::string_view data, int lineLength = 76);

// Skips every character outside the alphabet ("=", line breaks, blanks, anything else);
// bits left over at the end are dropped.
std::string Base64Decode(std::string_view data);

}  // namespace orv
