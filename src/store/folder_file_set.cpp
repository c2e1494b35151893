#include "store/folder_file_set.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "core/text_codec.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

bool BelongsTo(const std::string& fileName, const std::string& base, bool ignoreCase) {
    if (fileName.size() <= base.size()) return false;
    const char next = fileName[base.size()];
    if (next != '.' && next != '-') return false;
    const std::string_view head(fileName.data(), base.size());
    return ignoreCase ? EqualsNoCase(head, base) : head == base;
}

}  // namespace

std::vector<std::string> DataFolderFileNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        // Names beginning with a point are the program's own (the store's lock), never a
        // folder's files.
        if (entry.is_regular_file(ec) && !name.starts_with('.'))
            names.push_back(Utf8ToCp1252(name));
    }
    if (ec) throw ErrorFromSystemError(ec, DataFolder());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FolderFileSet(const std::string& base) {
    std::vector<std::string> set;
    for (const std::string& name : DataFolderFileNames())
        if (BelongsTo(name, base, false)) set.push_back(name);
    return set;
}

bool FolderFilesExist(const std::string& base) {
    const auto names = DataFolderFileNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return BelongsTo(name, base, true); });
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
