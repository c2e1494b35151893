// The address folders as the address book window manages them: which names a folder may
// have, creating, renaming and deleting the folder files.
#pragma once

#include <string>

namespace orv::addressbook {

// A folder name must contain none of \ / : * ? < > | - . and no double quote.
bool IsValidFolderName(const std::string& name);
// The texts that refuse a name: for a new folder, and for renaming one.
inline const std::string kNewFolderLettersRefused =
    "Please don't use the following letters:\r\n\\ / : * ? \" < > | - .";
inline const std::string kRenameLettersRefused =
    "Please don't use the following letters:\r\n. \\ / : * ? \" < > | -";

bool AddressFolderExists(const std::string& name);
// The first of name, name + " (2)", name + " (3)", ... that has no file yet.
std::string FreeFolderName(const std::string& name);
// Creates the empty folder file.
void CreateAddressFolder(const std::string& name);
// Renames the folder's file; false when a folder of the new name exists already.
bool RenameAddressFolder(const std::string& from, const std::string& to);
// Deletes the folder's file and rebuilds the list of all entries.
void DeleteAddressFolder(const std::string& name);

}  // namespace orv::addressbook
