// Taking a folder's two files from elsewhere in as a new sub-folder ("Import folder..." of the
// folder menu): the data file that must lie beside the chosen index, the new folder's name
// and base name, and copying the files into place.
#pragma once

#include <functional>
#include <string>

namespace orv {

// The data file of an index file: the same path with the extension "001".
std::string DataFileBesideIndex(const std::string& indexPath);

// The folder's own name in an index file's name: without directory and extension, and
// without everything up to its last "-" ("/tmp/Inbox-Work.idx" gives "Work").
std::string ImportedFolderName(const std::string& indexPath);

struct ImportedFolder {
    std::string name;  // the node's text
    std::string base;  // the folder's base name, which is also its node's key
};

// Where the folder goes below parentBase: its name, followed by " (2)", " (3)", ... while a
// folder of that base name exists.
ImportedFolder ImportedFolderPlace(const std::string& parentBase, const std::string& name);

// Makes a name for a temporary file in the data folder with the extension given.
using TempNamer = std::function<std::string(const std::string& extension)>;

// Copies the index and the data file to temporary files, then renames them to the folder's
// base name, so a failed copy leaves no half folder behind. False when a copy or rename failed.
bool CopyFolderFilesIn(const std::string& indexPath, const std::string& dataPath,
                       const ImportedFolder& folder, const TempNamer& tempName);

}  // namespace orv
