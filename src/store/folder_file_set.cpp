#include "store/folder_file_set.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "core/date_values.h"
#include "core/error_convention.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "core/text_codec.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

bool BelongsTo(const std::string& fileName, const std::string& base) {
    if (fileName.size() <= base.size()) return false;
    const char next = fileName[base.size()];
    return (next == '.' || next == '-') && fileName.starts_with(base);
}

void LogFileNameLine(const std::string& text) {
    const DateValue now = Now();
    AppendAutomaticLog(ShortDate(now) + " " + LongTime(now) + "  " + text);
}

// The folder is listed again and again: a file that stays unnamed is reported once per run.
void LogLeftOutOnce(const std::string& utf8) {
    static std::set<std::string> reported;
    if (!reported.insert(utf8).second) return;
    LogFileNameLine("The file " + utf8 +
                    " in the data folder is named in Windows-1252 and could not be renamed to "
                    "UTF-8; it is left out.");
}

// A file name that is not valid UTF-8 comes from a system that named files in Windows-1252
// (files copied from the Windows program): the file is renamed to the UTF-8 form of that
// name, so that its folder shows and is named like any other. Returns the new name; nothing
// when that name is taken or the file cannot be renamed, since the program could not name the
// file then.
std::optional<std::string> RenamedToUtf8(const std::string& name) {
    const std::string utf8 = Cp1252ToUtf8(name);
    FolderLock lock;
    // Another process of the program may have renamed it since the folder was listed.
    if (!FileExists(DataPath(name)))
        return FileExists(DataPath(utf8)) ? std::optional(utf8) : std::nullopt;
    if (FileExists(DataPath(utf8)) ||
        std::rename(DataPath(name).c_str(), DataPath(utf8).c_str()) != 0) {
        LogLeftOutOnce(utf8);
        return std::nullopt;
    }
    LogFileNameLine("The file " + utf8 +
                    " in the data folder was named in Windows-1252 and is renamed to UTF-8.");
    return utf8;
}

}  // namespace

std::vector<std::string> DataFolderFileNames() {
    std::vector<std::string> names;
    std::vector<std::string> notUtf8;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        // Names beginning with a point are the program's own (the store's lock), never a
        // folder's files.
        if (!entry.is_regular_file(ec) || name.starts_with('.')) continue;
        (IsValidUtf8(name) ? names : notUtf8).push_back(name);
    }
    if (ec) throw ErrorFromSystemError(ec, DataFolder());
    for (const std::string& name : notUtf8)
        if (auto renamed = RenamedToUtf8(name)) names.push_back(*renamed);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FolderFileSet(const std::string& base) {
    std::vector<std::string> set;
    for (const std::string& name : DataFolderFileNames())
        if (BelongsTo(name, base)) set.push_back(name);
    return set;
}

bool FolderFilesExist(const std::string& base) {
    const auto names = DataFolderFileNames();
    const std::string lowerBase = LowerCaseUtf8(base);
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return BelongsTo(LowerCaseUtf8(name), lowerBase);
    });
}

void RenameFolderFiles(const std::string& oldBase, const std::string& newBase) {
    FolderLock lock;
    const std::vector<std::string> files = FolderFileSet(oldBase);
    auto renamed = [&](const std::string& name) { return newBase + name.substr(oldBase.size()); };
    for (const std::string& name : files)
        if (FileExists(DataPath(renamed(name))))
            throw ProgramError(err::FileAlreadyExists,
                               "File already exists: " + DataPath(renamed(name)));
    for (const std::string& name : files)
        if (std::rename(DataPath(name).c_str(), DataPath(renamed(name)).c_str()) != 0)
            ThrowLastError(DataPath(name));
}

void DeleteFolderFiles(const std::string& base) {
    FolderLock lock;
    for (const std::string& name : FolderFileSet(base))
        if (std::remove(DataPath(name).c_str()) != 0) ThrowLastError(DataPath(name));
}

}  // namespace orv
