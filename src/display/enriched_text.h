// text/enriched bodies as HTML.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The HTML for the inside of a body: formatting commands become HTML tags, "<<" a literal
// "<", a blank line "<br>" and other line ends blanks.
std::string EnrichedToHTML(std::string_view enriched);

}  // namespace orv
