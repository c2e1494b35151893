// Rules for names that become file names: folder names and names made from subjects.
#pragma once

#include <string>

namespace orv {

// The text without the characters file names may not hold: \ / : * ? " < > |
std::string DeleteNoFNChars(const std::string& oldFileName);

// Whether a folder name cannot be used: it is empty or blanks only (its files would have no
// name the tree shows), or it holds a character folder names may not hold: those file names
// may not hold, and "-" and "." which separate the parts of a folder's file names.
bool IsInvalidFolderName(const std::string& name);

}  // namespace orv
