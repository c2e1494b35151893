/*
 * Finds the stationery folder from a registry-style setting, falling back to the data folder, and
 * lists its pages sorted by name.
 */
#include "ui/desktop/stationery_folder.h"

#include <algorithm>
#include <filesystem>

#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings/registry.h"
#include "core/settings/settings.h"

namespace orv {

std::string StationeryFolder() {
    const std::string named = QueryValue("Software\\Microsoft\\Shared Tools\\Stationery",
                                         "Stationery Folder", RegRoot::LocalMachine);
    return CheckPath(named.empty() ? DataPath("stationery") : named);
}

std::vector<StationeryFile> StationeryFiles(const std::string& folder) {
    std::vector<StationeryFile> files;
    std::error_code ec;
    // With the error_code overloads a missing or unreadable folder yields an empty list instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path& path = entry.path();
        // The extension test ignores case, so "Note.HTM" counts but "note.html" does not.
        if (!entry.is_regular_file(ec) || LCase(path.extension().string()) != ".htm") continue;
        files.push_back({path.string(), path.stem().string()});
    }
    // Names are compared lowercased, so "apple" sorts before "Birch".
    std::sort(files.begin(), files.end(), [](const StationeryFile& a, const StationeryFile& b) {
        return LCase(a.name) < LCase(b.name);
    });
    return files;
}

}  // namespace orv
