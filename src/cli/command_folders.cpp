// folders: the folder tree with the unread counts, as the main window shows it.
#include "cli/commands.h"
#include "store/folder_tree.h"
#include "store/folder_tree_model.h"

namespace orv::cli {

namespace {

// Walks the tree depth-first, indenting two blanks per level: depth 2 gives four blanks. Only
// nodes below the root (depth > 0) get the tab and base-name column.
void PrintNode(const FolderTreeModel& tree, const std::string& key, int depth, CliIo& io) {
    io.out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << tree.nodeText(key);
    if (depth > 0) io.out << "\t" << GetFileByNode(tree, key);
    io.out << "\n";
    for (const std::string& child : tree.childKeys(key)) PrintNode(tree, child, depth + 1, io);
}

// The tree is built anew on each run, so the counts shown are those at the moment of the call.
void RunFolders(const Args& args, CliIo& io) {
    if (!args.empty()) throw UsageError("folders takes no arguments");
    FolderTreeModel tree;
    BuildFolderTree(tree);
    PrintNode(tree, kRootKey, 0, io);
}

}  // namespace

const Command& FoldersCommand() {
    static const Command command{
        "folders", "the folder tree with unread counts",
        "Usage: orvmail-cli folders\n"
        "\n"
        "Prints the folder tree: each folder indented below its parent, its name followed by\n"
        "\" (n)\" when n messages are unread, then a tab and the folder's base name, which the\n"
        "other commands take as FOLDER.\n",
        RunFolders};
    return command;
}

}  // namespace orv::cli
