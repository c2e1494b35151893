// The settings routines: section, item, default and file name as in a private-profile file,
// stored in the registry below "Software\Kelbrun\" + file + "\" + section.
#pragma once

#include <string>

namespace orv {

// The file name the program passes for its own settings.
inline const std::string kProgramSettings = "ORVAN Mail";

std::string GetINIString(const std::string& app, const std::string& item, const std::string& def,
                         const std::string& fileName);
void WriteINIString(const std::string& app, const std::string& item, const std::string& text,
                    const std::string& fileName);
// Reads a genuine INI file (in the config folder) with the platform's private-profile rules;
// at most 499 characters, def when the item is missing.
std::string GetRealINIString(const std::string& app, const std::string& item,
                             const std::string& def, const std::string& file);
// The folder path with exactly one trailing path separator.
std::string CheckPath(const std::string& folder);

// Shorthands for the program's own general settings (empty section, file "ORVAN Mail").
std::string Setting(const std::string& item, const std::string& def = "");
void WriteSetting(const std::string& item, const std::string& text);

// The registry key path for a (file, section) pair, trailing separator included.
std::string SettingsKeyPath(const std::string& fileName, const std::string& app);

}  // namespace orv
