/*
 * Builds the folder tree fresh on each call and walks it depth-first from the root, collecting the
 * string GetFileByNode gives for each node below it.
 */
#include "search/all_folders.h"

#include "store/folder_tree.h"
#include "store/folder_tree_model.h"

namespace orv::search {
namespace {

void AddBelow(const FolderTreeModel& tree, const std::string& key,
              std::vector<std::string>& folders) {
    for (const std::string& child : tree.childKeys(key)) {
        folders.push_back(GetFileByNode(tree, child));
        // Recursing right after the push puts each folder ahead of its whole subtree and before
        // its next sibling.
        AddBelow(tree, child, folders);
    }
}

}  // namespace

std::vector<std::string> AllFolders() {
    FolderTreeModel tree;
    BuildFolderTree(tree);
    std::vector<std::string> folders;
    AddBelow(tree, kRootKey, folders);
    return folders;
}

}  // namespace orv::search
