/*
 * Connects tree nodes to folder files. A node's key is its folder's base name, and its text is the
 * folder's own name plus any unread count. GetFileByNode rebuilds a base name by walking up the
 * parents. FindNodeByBase does the reverse with a depth-first search. BuildFolderTree and
 * AddFolders create nodes from the ".idx" names in the data folder. MoveFolder renames the files
 * first and then rebuilds the moved subtree's nodes from disk under the new base.
 */
#include "store/folder_tree.h"

#include <algorithm>

#include "core/error_convention.h"
#include "store/folder_file_set.h"
#include "store/folder_props.h"

namespace orv {

namespace {

// Pre-order search: each child is tested before its own descendants, so the first match in tree
// order wins.
std::string FindNodeBelow(const FolderTreeView& tree, const std::string& key,
                          const std::string& base) {
    for (const std::string& child : tree.childKeys(key)) {
        if (GetFileByNode(tree, child) == base) return child;
        std::string found = FindNodeBelow(tree, child, base);
        if (!found.empty()) return found;
    }
    return "";
}

// Base names of the direct sub-folders of folderName that have an index among the names of
// the data folder's files.
std::vector<std::string> SubFolderBases(const std::string& folderName,
                                        const std::vector<std::string>& fileNames) {
    // Direct children have exactly one more "-" than folderName. For "Inbox", "Inbox-Work.idx"
    // (one dash) gives "Inbox-Work", while "Inbox-Work-Old.idx" (two) is skipped here and found
    // when the recursion reaches "Inbox-Work".
    const auto depth = std::count(folderName.begin(), folderName.end(), '-');
    const std::string prefix = folderName + "-";
    const std::string suffix = ".idx";
    std::vector<std::string> bases;
    for (const std::string& name : fileNames) {
        // The length test demands at least one character between the prefix and ".idx".
        if (name.size() <= prefix.size() + suffix.size() ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (std::count(name.begin(), name.end(), '-') != depth + 1) continue;
        bases.push_back(name.substr(0, name.find('.')));
    }
    return bases;
}

// AddFolders with the data folder's file names read once for the whole depth of the tree.
void AddFoldersNamed(FolderTreeView& tree, const std::string& folderName,
                     const std::vector<std::string>& fileNames) {
    for (const std::string& base : SubFolderBases(folderName, fileNames)) {
        // The node's key is the base name and its text is the last part only, which is what
        // GetFileByNode expects when it rebuilds the base from the ancestors.
        tree.addNode(folderName, base, FolderNameOf(base), kFolderImage);
        UpdateUnreadMail(tree, base);
        AddFoldersNamed(tree, base, fileNames);
    }
    // Sorting runs once, after all children exist, so every child's text already carries its
    // unread count.
    tree.sortChildren(folderName);
}

}  // namespace

std::string StandardFolderImage(StandardFolder folder) {
    switch (folder) {
        case StandardFolder::Inbox:
            return "Inbox";
        case StandardFolder::Outbox:
            return "Outbox";
        case StandardFolder::Drafts:
            return "Drafts";
        case StandardFolder::Sent:
            return kFolderImage;
        case StandardFolder::Trash:
            return "Trash";
    }
    return kFolderImage;
}

std::string FolderNameOf(const std::string& base) {
    const auto dash = base.rfind('-');
    return dash == std::string::npos ? base : base.substr(dash + 1);
}

std::string GetFileByNode(const FolderTreeView& tree, const std::string& key) {
    if (key.empty() || !tree.hasNode(key)) return "";
    // Any node without a parent counts as the root; BuildFolderTree adds the root with parent "".
    if (tree.parentKey(key).empty()) return kRootKey;
    std::string base = FolderNameOf(key);
    // Walks up to the node whose parent is empty, so the root's name is never prefixed. Example:
    // "Inbox-Work-Old" under "Inbox-Work" under "Inbox" under root builds "Old", then "Work-Old",
    // then "Inbox-Work-Old".
    for (std::string node = tree.parentKey(key); !tree.parentKey(node).empty();
         node = tree.parentKey(node))
        base = FolderNameOf(node) + "-" + base;
    return base;
}

std::string FindNodeByBase(const FolderTreeView& tree, const std::string& base) {
    if (!tree.hasNode(kRootKey)) return "";
    if (base == kRootKey) return kRootKey;
    return FindNodeBelow(tree, kRootKey, base);
}

bool IsStandardNode(const FolderTreeView& tree, const std::string& key) {
    const std::string parent = tree.parentKey(key);
    // parentKey returns "" for an unknown key, so such a key also counts as standard here.
    return parent.empty() || parent == kRootKey;
}

void AddFolders(FolderTreeView& tree, const std::string& folderName) {
    Procedure proc;
    proc.run([&] {
        std::vector<std::string> fileNames;
        proc.step([&] { fileNames = DataFolderFileNames(); });
        // One file listing serves the whole recursion instead of one listing per level.
        AddFoldersNamed(tree, folderName, fileNames);
    });
}

void UpdateUnreadMail(FolderTreeView& tree, const std::string& key) {
    if (key.empty() || !tree.hasNode(key)) return;
    const std::string base = GetFileByNode(tree, key);
    const std::int32_t unread = GetFolderProp(base, "Unread");
    const std::string name = FolderNameOf(base);
    // Unread 3 on "Work" shows "Work (3)"; 0 or less shows just "Work".
    tree.setNodeText(key, unread > 0 ? name + " (" + std::to_string(unread) + ")" : name);
    tree.nodeUnreadCounted(key, unread);
}

void UpdateUnreadMailOf(FolderTreeView& tree, const std::string& base) {
    UpdateUnreadMail(tree, FindNodeByBase(tree, base));
}

void BuildFolderTree(FolderTreeView& tree, TrashNode trash) {
    tree.addNode("", kRootKey, "ORVAN Mail", "OrvMail");
    for (StandardFolder folder : kStandardFolders) {
        if (folder == StandardFolder::Trash && trash == TrashNode::LeftOut) continue;
        const std::string& key = FolderKey(folder);
        tree.addNode(kRootKey, key, key, StandardFolderImage(folder));
        UpdateUnreadMail(tree, key);
    }
    // Runs as a second loop, so every standard node exists before any sub-folder is attached.
    for (StandardFolder folder : kStandardFolders)
        if (HoldsSubFolders(folder)) AddFolders(tree, FolderKey(folder));
}

std::string MoveFolder(FolderTreeView& tree, const std::string& sourceKey,
                       const std::string& destKey) {
    Procedure proc;
    std::string movedKey;
    proc.run([&] {
        const std::string oldBase = GetFileByNode(tree, sourceKey);
        const std::string name = FolderNameOf(oldBase);
        const std::string newBase = GetFileByNode(tree, destKey) + "-" + name;
        // Files are renamed before any node changes.
        proc.step([&] { RenameFolderFiles(oldBase, newBase); });
        // removeNode drops the whole old subtree. AddFolders then re-creates the sub-folders from
        // the renamed files, keyed by their new base names.
        tree.removeNode(sourceKey);
        tree.addNode(destKey, newBase, name, kFolderImage);
        UpdateUnreadMail(tree, newBase);
        AddFolders(tree, newBase);
        tree.sortChildren(destKey);
        // Set last, so movedKey stays "" unless the whole body ran.
        movedKey = newBase;
    });
    return movedKey;
}

}  // namespace orv
