/*
 * Looks up one value in an INI file of the config folder. GetRealINIString finds the file without
 * regard to case, reads it whole, parses all of it with ParseIniText into lower-cased sections and
 * keys, then looks up the section and key in lower case. Any failure along the way returns the
 * caller's default.
 */
#include "core/settings/ini_reader.h"

#include <filesystem>

#include "core/atomic_file.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings/settings.h"

namespace orv {

namespace {

// Parsed values are cut to this many bytes, so a longer value comes back shortened rather than
// rejected.
constexpr std::size_t kIniValueLimit = 499;

// The INI file of that name in the config folder, matched without case as the platform does.
std::string LocateIniFile(const std::string& file) {
    namespace fs = std::filesystem;
    if (file.empty()) return {};
    // A name that holds a slash is taken as a path already and returned without a folder search.
    if (file.find('/') != std::string::npos) return file;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ConfigFolder(), ec))
        if (EqualsNoCase(entry.path().filename().string(), file)) return entry.path().string();
    // No match, or a folder that cannot be listed (the error code just ends the loop), gives an
    // empty path, and the caller returns its default.
    return {};
}

// Strips one pair of matching quotes, single or double; a value opened with one kind of quote and
// closed with the other is kept whole.
std::string Unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

IniSections ParseIniText(const std::string& text) {
    IniSections sections;
    IniSection* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        // A CR LF line end leaves '\r' at the end of the line; it is dropped here and the rest is
        // trimmed again.
        if (!line.empty() && line.back() == '\r') line = Trim(line.substr(0, line.size() - 1));
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // A header without a closing bracket sets current to null, so key lines after it are
            // skipped until the next good header; a repeated header returns the existing section.
            current = close == std::string::npos
                          ? nullptr
                          : &sections[LCase(Trim(line.substr(1, close - 1)))];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string::npos) continue;
        // emplace keeps a key that is already there, so the first of two equal keys wins.
        current->emplace(LCase(Trim(line.substr(0, equals))),
                         Unquoted(Trim(line.substr(equals + 1))).substr(0, kIniValueLimit));
    }
    return sections;
}

std::string GetRealINIString(const std::string& app, const std::string& item,
                             const std::string& def, const std::string& file) {
    std::string text;
    const std::string path = LocateIniFile(file);
    if (path.empty() || !ReadWholeFile(path, text)) return def;
    const IniSections sections = ParseIniText(text);
    const auto section = sections.find(LCase(app));
    if (section == sections.end()) return def;
    const auto value = section->second.find(LCase(item));
    return value == section->second.end() ? def : value->second;
}

}  // namespace orv
