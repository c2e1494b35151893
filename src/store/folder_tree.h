// The link between the folder tree and the folder files: a node's base name, the sub-folder
// nodes found on disk, the unread counts in the node texts, and moving a folder.
#pragma once

#include <string>

#include "store/standard_folders.h"
#include "store/store_views.h"

namespace orv {

inline const std::string kRootKey = "root";
inline const std::string kFolderImage = "FolderClosed";

// The picture of a standard folder's node: its own picture, "FolderClosed" for the Sent folder.
std::string StandardFolderImage(StandardFolder folder);

// A folder's own name: its base name after the last "-".
std::string FolderNameOf(const std::string& base);

// The base name of the node's folder: the names of the node and its ancestors below the
// root joined by "-"; "root" for the root and "" when key names no node.
std::string GetFileByNode(const FolderTreeView& tree, const std::string& key);
// The first node (in tree order) whose base name is base; "" when there is none.
std::string FindNodeByBase(const FolderTreeView& tree, const std::string& base);
// Whether the node is one of the standard folders or the root, which cannot be renamed
// or deleted.
bool IsStandardNode(const FolderTreeView& tree, const std::string& key);

// Adds the sub-folder nodes of the node folderName from the index files on disk, recursively,
// and sorts them by their texts.
void AddFolders(FolderTreeView& tree, const std::string& folderName);
// Shows the folder's unread count in the node's text: name + " (" + count + ")" above 0;
// the tree is told the count.
void UpdateUnreadMail(FolderTreeView& tree, const std::string& key);
// Refreshes the first node showing the folder base, if any.
void UpdateUnreadMailOf(FolderTreeView& tree, const std::string& base);

// Fills an empty tree with the root, the standard folders and the sub-folders on disk; a
// tree to choose a destination from leaves the Trash out.
enum class TrashNode { Included, LeftOut };
void BuildFolderTree(FolderTreeView& tree, TrashNode trash = TrashNode::Included);

// Moves the folder of sourceKey with its sub-folders below destKey (files and nodes).
// Returns the moved node's new key, which the window selects; "" when the move was left.
std::string MoveFolder(FolderTreeView& tree, const std::string& sourceKey,
                       const std::string& destKey);

}  // namespace orv
