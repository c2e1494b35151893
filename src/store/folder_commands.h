// The folder commands of the main window and the folder menu: new folder, rename (the tree's
// label edit), delete. Questions and sounds go through the Desktop; the tree's nodes change
// through its view. Which node is selected and which folder is shown is the window's choice:
// it passes the selected key in and acts on what the command returns.
#pragma once

#include <string>

#include "store/store_views.h"

namespace orv {

// The name itself when parentBase has no sub-folder of that name, else the name followed by
// " (2)", " (3)", ... whichever is free first.
std::string FreeFolderName(const std::string& parentBase, const std::string& name);

// Asks for a name and creates a sub-folder of the folder of selectedKey (Inbox, Sent or one
// of their sub-folders); a taken name gets " (2)", " (3)", ... appended. Returns the new
// node's key, "" when no folder was made.
std::string NewFolderCommand(FolderTreeView& tree, const std::string& selectedKey);

// The end of a label edit: renames the folder of key to newText with its files and
// sub-folders. Returns false when the edit is refused.
bool RenameFolderCommand(FolderTreeView& tree, const std::string& key, const std::string& newText);

// Asks whether the sub-folder of key goes with its sub-folders and all their contents; the
// standard folders and the root refuse with a sound. Returns true on "Yes".
bool ConfirmDeleteFolder(const FolderTreeView& tree, const std::string& key);

// Removes the node of key with its children, then the files of the folder and its
// sub-folders. Returns false when deleting the files failed and the procedure was left.
bool DeleteFolder(FolderTreeView& tree, const std::string& key);

}  // namespace orv
