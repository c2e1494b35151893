// The files that belong to a folder and its sub-folders: every file of the data folder whose
// name is the folder's base name followed by "." (its own files) or "-" (its sub-folders'
// files). A sibling whose name merely begins with the same letters ("Workshop" beside
// "Work") is never part of the set.
#pragma once

#include <string>
#include <vector>

namespace orv {

// Names of the files in the data folder as they are on disk (UTF-8), sorted; hidden files (a
// leading point) are left out. A file whose name is not valid UTF-8 (named in Windows-1252
// elsewhere) is renamed once to the UTF-8 form of that name, with a line in the error log;
// when that fails it is left out.
std::vector<std::string> DataFolderFileNames();

// Names of the files of the folder base and its sub-folders.
std::vector<std::string> FolderFileSet(const std::string& base);
// Whether a folder with that base name has any file, compared without case so that folder
// files stay distinct where file names ignore case.
bool FolderFilesExist(const std::string& base);

// Renames every file of the set from oldBase to newBase. Throws "File already exists"
// before touching anything when a new name is taken.
void RenameFolderFiles(const std::string& oldBase, const std::string& newBase);
// Deletes every file of the set.
void DeleteFolderFiles(const std::string& base);

}  // namespace orv
