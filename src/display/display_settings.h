// The settings that decide how a message is shown: text font and colours, the header lines
// above the text and the options of HTML display.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/setting_names.h"

namespace orv {

struct DisplaySettings {
    std::string msgFont = setting::kDefaultMsgFont;
    double msgFontSize = 11;
    std::uint32_t msgColor = 16750751;
    std::uint32_t msgQuoteColor = 6318031;
    std::uint32_t msgHeaderColor = 255;
    std::uint32_t msgLinkColor = 7788790;
    bool noHTML = false;
    // Names of the header lines shown above a message, in order.
    std::vector<std::string> shownHeaders{"Subject",     "Date", "Resent-Date", "From",
                                          "Resent-From", "To",   "Resent-to",   "CC"};
    bool noHTMLScripts = true;
    bool overwriteHTMLColors = false;  // only the setting value 1 switches it on
    bool dontShowBG = false;
    bool htmlHeadersTrans = false;
    bool noHTMLScrollbar = false;
};

// The current values: colours and the HTML switches from the program state, the rest from
// the settings.
DisplaySettings ReadDisplaySettings();

// The names of the "ShownHeaders" settings: the count in the unnamed value (default 8), the
// names in "0", "1", ..., each missing one taking the default of its position.
std::vector<std::string> ReadShownHeaders();

// The shown header lines of a header block: (name, value) for each shown header that has a
// value in it, in order.
std::vector<std::pair<std::string, std::string>> ShownHeaderValues(
    const std::vector<std::string>& names, const std::string& headerBlock);

}  // namespace orv
