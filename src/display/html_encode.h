// Plain text as HTML with clickable links, and the link finder it uses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

// Text for an HTML document: tabs become blanks, "&", "<", ">" and double quotes are
// escaped, mail and web addresses become links and every CR LF becomes "<br>".
std::string HTMLEncode(const std::string& text);

// Finds the next link (a word holding "@", "://" or "www." in any case) at or after
// searchStart. Positions count from 0; linkEnd is just behind the link; searchStart becomes
// linkEnd + 1. Returns false when there is none.
bool GetLinkPos(std::string_view text, std::size_t& linkStart, std::size_t& linkEnd,
                std::size_t& searchStart);

}  // namespace orv
