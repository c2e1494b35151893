/*
 * Resolves a shortcut to the program or file it starts: either a symbolic link or a .desktop entry
 * file. GetShellLinkInfo first checks IsShellLink, then follows a symlink one level, or else reads
 * the [Desktop Entry] keys. A Link entry yields its URL, and an Application entry yields the
 * program from its Exec line, looked up along PATH. GetLinkTarget reduces the result to a path
 * that exists, or to an empty text.
 */
#include "core/files/shell_link.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "core/helpers.h"
#include "core/percent_decode.h"

namespace orv {
namespace fs = std::filesystem;
namespace {

const std::string kEntryGroup = "[Desktop Entry]";
const std::string kFileUrl = "file://";

bool IsDesktopEntryName(const std::string& path) {
    const std::string suffix = ".desktop";
    // Strictly longer than the suffix, so a file named just ".desktop" is not taken.
    return path.size() > suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The keys of the "[Desktop Entry]" group; localized keys ("Name[de]") are left out.
std::map<std::string, std::string> ReadDesktopEntry(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        // Drops a CR so files with CR LF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Only keys after a [Desktop Entry] header are kept; any other group header switches
            // reading off until the next matching header.
            inEntry = line == kEntryGroup;
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntry || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::size_t valueStart = equals + 1;
        while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
        // emplace keeps the first value of a repeated key. A localized key is stored under its
        // full name, such as "Name[de]", so lookups of plain keys never find it.
        keys.emplace(key, line.substr(valueStart));
    }
    return keys;
}

// The words of an Exec line; double quotes group, a backslash escapes the next character.
std::vector<std::string> ExecWords(const std::string& exec) {
    // Example: "\"My App\" --x %f" gives the words My App, --x and %f.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '\\' && i + 1 < exec.size()) {
            // A lone backslash at the very end fails this test and is kept as an ordinary
            // character by the last branch.
            word += exec[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            // Marks the word as started, so "" on its own yields one empty word.
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// A command without a folder is looked up along PATH, as the desktop would run it.
std::string ProgramPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code ec;
        // An empty PATH entry stands for the current folder; the first regular file found wins,
        // and a program found nowhere is returned unchanged.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return program;
}

void ReadApplicationEntry(const std::map<std::string, std::string>& keys, ShellLinkInfo& info) {
    const auto exec = keys.find("Exec");
    if (exec == keys.end()) return;
    const std::vector<std::string> words = ExecWords(exec->second);
    if (words.empty()) return;
    info.exeFile = ProgramPath(words[0]);
    for (std::size_t i = 1; i < words.size(); ++i) {
        // Field codes (%f, %U, ...) stand for what the desktop would hand over: nothing here.
        if (words[i].size() == 2 && words[i][0] == '%') continue;
        if (!info.exeArgs.empty()) info.exeArgs += ' ';
        // Remaining words are joined with single blanks and their quoting is lost, so a word that
        // contained a blank no longer reads as one word in exeArgs.
        info.exeArgs += words[i];
    }
}

bool ReadDesktopShortcut(const std::string& lnkFile, ShellLinkInfo& info) {
    const auto keys = ReadDesktopEntry(lnkFile);
    const auto type = keys.find("Type");
    if (type == keys.end()) return false;
    auto value = [&](const char* key) {
        const auto it = keys.find(key);
        return it == keys.end() ? std::string() : it->second;
    };
    if (type->second == "Link") {
        const std::string url = value("URL");
        // A file URL is percent-decoded into a path; any other URL is stored as it stands.
        info.exeFile = StartsWithNoCase(url, kFileUrl)
                           ? PercentDecode(url.substr(kFileUrl.size()), DoublePercent::NotSpecial)
                           : url;
    } else if (type->second == "Application") {
        ReadApplicationEntry(keys, info);
    } else {
        // Other entry types leave info untouched.
        return false;
    }
    // A missing Path or Icon key gives an empty text.
    info.workDir = value("Path");
    info.iconFile = value("Icon");
    return true;
}

}  // namespace

bool IsShellLink(const std::string& lnkFile) {
    std::error_code ec;
    if (lnkFile.empty()) return false;
    // is_symlink looks at the link itself, so a dangling link still counts.
    if (fs::is_symlink(lnkFile, ec)) return true;
    return IsDesktopEntryName(lnkFile) && fs::is_regular_file(lnkFile, ec);
}

bool GetShellLinkInfo(const std::string& lnkFile, ShellLinkInfo& info) {
    if (!IsShellLink(lnkFile)) return false;
    std::error_code ec;
    // Tested before the desktop-entry reading, so a symlink whose name ends in .desktop is
    // followed, not parsed.
    if (fs::is_symlink(lnkFile, ec)) {
        const fs::path link(lnkFile);
        const fs::path target = fs::read_symlink(link, ec);
        if (ec) return false;
        // A relative target is joined to the link's folder: a link /home/u/bin/app to ../opt/app
        // gives /home/u/opt/app; an absolute target replaces the folder.
        info.exeFile = (link.parent_path() / target).lexically_normal().string();
        info.workDir = fs::path(info.exeFile).parent_path().string();
        return true;
    }
    return ReadDesktopShortcut(lnkFile, info);
}

std::string GetLinkTarget(const std::string& lnkFile) {
    ShellLinkInfo info;
    if (!GetShellLinkInfo(lnkFile, info)) return "";
    std::string target = info.exeFile;
    const auto nul = target.find('\0');
    // Cuts the text at an embedded NUL character.
    if (nul != std::string::npos) target.resize(nul);
    std::error_code ec;
    // fs::exists follows links, so a missing target yields an empty text.
    return !target.empty() && fs::exists(target, ec) ? target : "";
}

}  // namespace orv
