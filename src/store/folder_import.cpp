/*
 * Works out the paths and names for an imported folder, and copies its two files in under
 * temporary names before renaming them into place.
 */
#include "store/folder_import.h"

#include <filesystem>
#include <system_error>

#include "store/folder_commands.h"
#include "store/folder_files.h"

namespace orv {

namespace fs = std::filesystem;

std::string DataFileBesideIndex(const std::string& indexPath) {
    return fs::path(indexPath).replace_extension(".001").string();
}

std::string ImportedFolderName(const std::string& indexPath) {
    const std::string stem = fs::path(indexPath).stem().string();
    // The last dash counts, so "Inbox-Work-Old" gives "Old"; a stem without a dash stays whole.
    const std::size_t dash = stem.rfind('-');
    return dash == std::string::npos ? stem : stem.substr(dash + 1);
}

ImportedFolder ImportedFolderPlace(const std::string& parentBase, const std::string& name) {
    const std::string free = FreeFolderName(parentBase, name);
    return {free, parentBase + "-" + free};
}

bool CopyFolderFilesIn(const std::string& indexPath, const std::string& dataPath,
                       const ImportedFolder& folder, const TempNamer& tempName) {
    const std::string tempIndex = tempName("idx");
    const std::string tempData = tempName("001");
    if (tempIndex.empty() || tempData.empty()) return false;
    std::error_code ec;
    const auto copied = [&](const std::string& from, const std::string& to) {
        // Both the return value and ec are checked; with default options copy_file fails rather
        // than overwrite an existing file.
        return fs::copy_file(from, to, ec) && !ec;
    };
    if (!copied(indexPath, tempIndex) || !copied(dataPath, tempData)) {
        fs::remove(tempIndex, ec);
        fs::remove(tempData, ec);
        return false;
    }
    // The data file takes its final name before the index does, so the index never appears without
    // it.
    fs::rename(tempData, DataFilePath(folder.base), ec);
    if (ec) return false;
    fs::rename(tempIndex, IndexPath(folder.base), ec);
    return !ec;
}

}  // namespace orv
