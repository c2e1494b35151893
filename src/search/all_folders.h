// The folders an all-folder search walks through.
#pragma once

#include <string>
#include <vector>

namespace orv::search {

// The base names of every folder in the order the folder tree shows them: each folder before
// its sub-folders, the Trash included.
std::vector<std::string> AllFolders();

}  // namespace orv::search
