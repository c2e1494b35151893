/*
 * Gathers the current display options into one DisplaySettings value: the font and most HTML
 * switches come from the stored settings, while the four colours and noHTML come from the program
 * state that Program() returns. ReadShownHeaders supplies the filtered list of header names.
 * ShownHeaderValues then pairs those names with their values from one message's header block.
 */
#include "display/display_settings.h"

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/startup.h"
#include "message/mail_headers.h"

namespace orv {

std::vector<std::string> ReadShownHeaders() {
    std::vector<std::string> names = ReadSetting(setting::kShownHeaders);
    // A blank entry would ask for a header with no name, so every empty string is erased and the
    // other entries keep their order.
    std::erase(names, std::string());
    return names;
}

std::vector<std::pair<std::string, std::string>> ShownHeaderValues(
    const std::vector<std::string>& names, const std::string& headerBlock) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& name : names) {
        std::string value = GetMailHeader(headerBlock, name);
        // A header that is missing from the block, or whose value is empty, gives no line, so the
        // result can be shorter than names while keeping their order.
        if (!value.empty()) lines.emplace_back(name, std::move(value));
    }
    return lines;
}

DisplaySettings ReadDisplaySettings() {
    DisplaySettings settings;
    const ProgramState& program = Program();
    settings.msgFont = ReadSetting(setting::kMsgFont);
    settings.msgFontSize = ReadSetting(setting::kMsgFontSize);
    settings.msgColor = program.msgColor;
    settings.msgQuoteColor = program.msgQuoteColor;
    settings.msgHeaderColor = program.msgHeaderColor;
    settings.msgLinkColor = program.msgLinkColor;
    settings.noHTML = program.noHTML;
    // Read at every message: the reader's change applies to the next one shown.
    settings.noHTMLScripts = ReadSetting(setting::kNoHTMLScripts);
    settings.shownHeaders = ReadShownHeaders();
    settings.overwriteHTMLColors = ReadSetting(setting::kOverwriteHTMLColors);
    settings.dontShowBG = ReadSetting(setting::kDontShowBG);
    settings.htmlHeadersTrans = ReadSetting(setting::kHTMLHeadersTrans);
    settings.noHTMLScrollbar = ReadSetting(setting::kNoHTMLScrollbar);
    return settings;
}

}  // namespace orv
