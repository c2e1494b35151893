// Where the stationery pages live, for the New Message menu and for the compose window's
// default stationery. Qt-free.
#pragma once

#include <string>
#include <vector>

namespace orv {

// The folder named by "Stationery Folder" of "Software\Microsoft\Shared Tools\Stationery" in
// the machine-wide branch; unset (no desktop on Linux names one), the folder "stationery" in
// the data folder. Ends with "/".
std::string StationeryFolder();

}  // namespace orv

namespace orv {

struct StationeryFile {
    std::string path;
    std::string name;  // without the extension
};

// The "*.htm" pages of the folder, in the folder's alphabetical order (case ignored).
std::vector<StationeryFile> StationeryFiles(const std::string& folder);

}  // namespace orv
