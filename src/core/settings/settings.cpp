/*
 * Maps private-profile style calls onto the registry. Each (file, section) pair becomes the key
 * "Software\Kelbrun\" + file without ".INI" + "\" + section, and items are values in it. Reads
 * fall back to a genuine INI file only when the registry value is empty and the name is short.
 * Writes always go to the registry.
 */
#include "core/settings/settings.h"

#include "core/helpers.h"
#include "core/settings/registry.h"
#include "core/text_codec.h"

namespace orv {

namespace {

constexpr std::size_t kIniFallbackNameLimit = 8;

std::string WithoutIniExtension(const std::string& fileName) {
    return EndsWithNoCase(fileName, ".INI") ? fileName.substr(0, fileName.size() - 4) : fileName;
}

}  // namespace

// The file "ORVAN Mail" with an empty section gives "Software\Kelbrun\ORVAN Mail\".
std::string SettingsKeyPath(const std::string& fileName, const std::string& app) {
    return "Software\\Kelbrun\\" + WithoutIniExtension(fileName) + "\\" + app;
}

std::string GetINIString(const std::string& app, const std::string& item, const std::string& def,
                         const std::string& fileName) {
    // Only a name ending in ".INI" is passed on as the INI file; any other name passes "".
    std::string iniFile = EndsWithNoCase(fileName, ".INI") ? fileName : std::string();
    std::string text = QueryValue(SettingsKeyPath(fileName, app), item);
    // Genuine INI files come from the Windows program, in its single-byte character set.
    if (text.empty() && WithoutIniExtension(fileName).size() <= kIniFallbackNameLimit)
        text = StoredTextToUtf8(GetRealINIString(app, item, def, iniFile));
    // An item stored as "" reads as def, just like a missing one.
    return text.empty() ? def : text;
}

void WriteINIString(const std::string& app, const std::string& item, const std::string& text,
                    const std::string& fileName) {
    SetKeyValue(SettingsKeyPath(fileName, app), item, text, regtype::String);
}

std::string CheckPath(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/') return folder;
    // An empty folder becomes "/".
    return folder + "/";
}

std::string Setting(const std::string& item, const std::string& def) {
    return GetINIString("", item, def, kProgramSettings);
}

void WriteSetting(const std::string& item, const std::string& text) {
    WriteINIString("", item, text, kProgramSettings);
}

}  // namespace orv
