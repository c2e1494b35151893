// The settings that decide how a message is shown: text font and colours, the header lines
// above the text and the options of HTML display.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/setting_catalogue.h"

namespace orv {

struct DisplaySettings {
    std::string msgFont = setting::kMsgFont.def;
    double msgFontSize = setting::kMsgFontSize.def;
    std::uint32_t msgColor = setting::kMsgColor.def;
    std::uint32_t msgQuoteColor = setting::kMsgQuoteColor.def;
    std::uint32_t msgHeaderColor = setting::kMsgHeaderColor.def;
    std::uint32_t msgLinkColor = setting::kMsgLinkColor.def;
    bool noHTML = setting::kNoHTML.def;
    // Names of the header lines shown above a message, in order.
    std::vector<std::string> shownHeaders{std::begin(setting::kShownHeaderDefaults),
                                          std::end(setting::kShownHeaderDefaults)};
    bool noHTMLScripts = setting::kNoHTMLScripts.def;
    bool overwriteHTMLColors = setting::kOverwriteHTMLColors.def;
    bool dontShowBG = setting::kDontShowBG.def;
    bool htmlHeadersTrans = setting::kHTMLHeadersTrans.def;
    bool noHTMLScrollbar = setting::kNoHTMLScrollbar.def;
};

// The current values: colours and the HTML switches from the program state, the rest from
// the settings.
DisplaySettings ReadDisplaySettings();

// The names of the shown header lines, in order; empty names are left out.
std::vector<std::string> ReadShownHeaders();

// The shown header lines of a header block: (name, value) for each shown header that has a
// value in it, in order.
std::vector<std::pair<std::string, std::string>> ShownHeaderValues(
    const std::vector<std::string>& names, const std::string& headerBlock);

}  // namespace orv
