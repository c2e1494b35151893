// The program's own rule for links in shown message text: words that look like mail or web
// addresses are marked as links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_runs.h"

namespace orv {

struct LinkMark {
    std::size_t start = 0;  // first character, counted from 0
    std::size_t length = 0;
    bool operator==(const LinkMark&) const = default;
};

// The links of a text: words (up to the next blank or line end) holding "@", "://" or "WWW."
// in any case, without leading < [ . ; , ! ? : ( " and trailing > ] . ; , ! ? : ) ", that
// hold "@" and "." and are longer than 5 characters, or hold "://" and are longer than 4, or
// begin with "WWW.".
std::vector<LinkMark> FindLinkMarks(std::string_view text);

// Gives the links found in the runs' text the link look: linkColor, underlined, link mark.
// Runs already marked as links stay as they are.
std::vector<DisplayRun> MarkLinks(const std::vector<DisplayRun>& runs, std::uint32_t linkColor);

// True for a link that addresses mail: a "mailto:" prefix, or "@" without "://".
bool IsMailLink(std::string_view link);

// What a click on a link in the message text does.
enum class LinkKind {
    ShowHTML,  // the "also available in HTML" note: show the message again as HTML
    Mail,      // write a new message to target
    Open,      // open target (a web address) in the browser
    None,      // nothing: an address the program does not hand to other programs
};
struct LinkAction {
    LinkKind kind = LinkKind::None;
    std::string target;
    bool operator==(const LinkAction&) const = default;
};

// The action for the text of a clicked link. Only web addresses (http, https, ftp, and
// "www." words, which get "http://") are opened; other schemes of outside text are not
// handed to the desktop.
LinkAction ClickedLink(std::string_view link);

}  // namespace orv
