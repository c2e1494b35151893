// The folder commands of the main window and the folder menu: new folder, rename (the tree's
// label edit), delete. Questions and sounds go through the Desktop; the tree is updated
// through its view.
#pragma once

#include <string>

#include "store/store_views.h"

namespace orv {

// Asks for a name and creates a sub-folder of the selected folder (Inbox, Sent or one of
// their sub-folders); a taken name gets " (2)", " (3)", ... appended.
void NewFolderCommand(FolderTreeView& tree);

// The end of a label edit: renames the folder of key to newText with its files and
// sub-folders. Returns false when the edit is refused.
bool RenameFolderCommand(FolderTreeView& tree, const std::string& key, const std::string& newText);

// Asks, then deletes the selected sub-folder with its sub-folders and all their files.
void DeleteFolderCommand(FolderTreeView& tree);

}  // namespace orv
