// Prepares a received HTML body for the web view: scripts switched off when asked, the title
// and the message's header lines as a table, the page recoloured into the program's dark
// theme where it uses the default black on white.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "display/display_settings.h"

namespace orv {

struct PreparedPage {
    std::string page;         // the whole page as written to the file
    std::string currentHTML;  // the same page without the header table
};

// shownHeaders are the (name, value) pairs of the header table, in order.
PreparedPage PrepareHTMLPage(std::string_view html, const std::string& subject,
                             const std::vector<std::pair<std::string, std::string>>& shownHeaders,
                             const DisplaySettings& settings);

// The texts that replace the "cid:" references of a page, by picture id in lower case.
using CidReferences = std::unordered_map<std::string, std::string>;

// Content ids longer than a header line may be (998 characters) are not looked for.
constexpr std::size_t kMaxContentIDLength = 998;

// Replaces every reference "cid:" + id of a known picture, in one pass over the text: the
// reference with the double quotes around it when it stands in them, else the bare one. The
// id is compared without case and runs up to the next blank, line break, quote, bracket or
// parenthesis.
std::string PointCidReferences(std::string_view html, const CidReferences& references);

// The page as plain text, for when no web view can show it: the header lines ("Name: value"),
// an empty line and the text of the page (pictures as their alternative text).
std::string HTMLPageText(const std::string& currentHTML,
                         const std::vector<std::pair<std::string, std::string>>& shownHeaders);

// Writes the page to a new temporary file ("~OV_....html" in the data folder) and returns its
// path. Throws ProgramError when it cannot be written.
std::string WriteHTMLPage(const std::string& page);

// The HTML font size (1 to 7) for a font size in points.
int HTMLFontSize(double points);

// A header value for the header table: escaped, with mail addresses as mail links.
std::string HTMLHeaders(const std::string& hLine);

// "<", ">" and the double quote as "&lt;", "&gt;", "&quot;" ("&" stays).
std::string HTMLCheck(const std::string& text);

}  // namespace orv
