#include "display/display_settings.h"

#include <algorithm>
#include <array>

#include "core/helpers.h"
#include "core/settings/setting_names.h"
#include "core/settings/settings.h"
#include "core/startup.h"
#include "message/mail_headers.h"

namespace orv {
namespace {

constexpr std::array<const char*, 8> kDefaultShownHeaders{
    "Subject", "Date", "Resent-Date", "From", "Resent-From", "To", "Resent-to", "CC"};
// A damaged count must not make the program read values without end.
constexpr long kMaxShownHeaders = 1000;

bool Flag(const std::string& item) {
    return ValLong(Setting(item, "0")) != 0;
}

}  // namespace

std::vector<std::string> ReadShownHeaders() {
    const long count =
        std::clamp(ValLong(GetINIString(setting::kShownHeaders, "", "8", kProgramSettings)), 0L,
                   kMaxShownHeaders);
    std::vector<std::string> names;
    for (long i = 0; i < count; ++i) {
        const std::string def =
            i < static_cast<long>(kDefaultShownHeaders.size()) ? kDefaultShownHeaders[i] : "";
        std::string name =
            GetINIString(setting::kShownHeaders, std::to_string(i), def, kProgramSettings);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> ShownHeaderValues(
    const std::vector<std::string>& names, const std::string& headerBlock) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& name : names) {
        std::string value = GetMailHeader(headerBlock, name);
        if (!value.empty()) lines.emplace_back(name, std::move(value));
    }
    return lines;
}

DisplaySettings ReadDisplaySettings() {
    DisplaySettings settings;
    const ProgramState& program = Program();
    settings.msgFont = Setting(setting::kMsgFont, setting::kDefaultMsgFont);
    settings.msgFontSize = SettingNumber(setting::kMsgFontSize, 11);
    settings.msgColor = program.msgColor;
    settings.msgQuoteColor = program.msgQuoteColor;
    settings.msgHeaderColor = program.msgHeaderColor;
    settings.msgLinkColor = program.msgLinkColor;
    settings.noHTML = program.noHTML;
    // Read at every message: the reader's change applies to the next one shown.
    settings.noHTMLScripts = ValLong(Setting(setting::kNoHTMLScripts, "1")) != 0;
    settings.shownHeaders = ReadShownHeaders();
    settings.overwriteHTMLColors = ValLong(Setting(setting::kOverwriteHTMLColors, "0")) == 1;
    settings.dontShowBG = Flag("DontShowBG");
    settings.htmlHeadersTrans = Flag("HTMLHeadersTrans");
    settings.noHTMLScrollbar = Flag("NoHTMLScrollbar");
    return settings;
}

}  // namespace orv
