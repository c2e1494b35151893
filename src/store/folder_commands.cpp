/*
 * Runs the folder commands of the window inside a Procedure. Each command passes its body to
 * proc.run, wraps file work in proc.step, and reports its result through a captured local, which
 * keeps its starting value ("" or false) when the body returns early. A new folder is created only
 * under a parent that may hold sub-folders: a free name is picked and the data file is made before
 * the node is added. Rename and delete refuse missing and standard nodes with a sound.
 */
#include "store/folder_commands.h"

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "store/file_names.h"
#include "store/folder_file_set.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_tree.h"
#include "store/standard_folders.h"

namespace orv {

namespace {

// Inbox, Sent and their sub-folders may hold sub-folders.
bool MayHoldSubFolders(const std::string& base) {
    // The top folder is the part of base before its first '-'; for "Inbox-Work" that is "Inbox".
    // With no '-', find gives npos and substr keeps the whole base.
    const std::optional<StandardFolder> top = StandardFolderOf(base.substr(0, base.find('-')));
    return top && HoldsSubFolders(*top);
}

}  // namespace

std::string FreeFolderName(const std::string& parentBase, const std::string& name) {
    return FirstFreeName(name, [&](const std::string& candidate) {
        // A name counts as taken when the index file of parentBase + "-" + candidate exists; other
        // files of that name are not looked at.
        return FileExists(IndexPath(parentBase + "-" + candidate));
    });
}

std::string NewFolderCommand(FolderTreeView& tree, const std::string& selectedKey) {
    Procedure proc;
    std::string created;
    proc.run([&] {
        const std::string parentBase = GetFileByNode(tree, selectedKey);
        if (!MayHoldSubFolders(parentBase)) {
            ProgSound(sound::kRefused);
            return;
        }
        const std::string answer = OrvMsgBox("Please enter the name of the new folder", "OK;Cancel",
                                             "New folder", ExtraControl::InputLine, "New folder");
        // Button 1 is "OK"; Cancel or closing the box leaves the function with no folder made.
        if (AnswerButton(answer) != 1) return;
        const std::string name = AnswerValue(answer);
        if (IsInvalidFolderName(name)) {
            OrvMsgBox("Please don't use the following letters:\r\n\\ / : * ? \" < > | - .", "OK",
                      "New Folder");
            return;
        }
        std::string candidate;
        proc.step([&] { candidate = FreeFolderName(parentBase, name); });
        const std::string base = selectedKey + "-" + candidate;
        CreateNewDataFile(base);
        tree.addNode(selectedKey, base, candidate, kFolderImage);
        tree.sortChildren(selectedKey);
        created = base;
    });
    return created;
}

bool RenameFolderCommand(FolderTreeView& tree, const std::string& key, const std::string& newText) {
    Procedure proc;
    bool accepted = false;
    proc.run([&] {
        if (!tree.hasNode(key) || IsStandardNode(tree, key)) {
            ProgSound(sound::kRefused);
            return;
        }
        if (IsInvalidFolderName(newText)) {
            OrvMsgBox("Please don't use the following letters:\r\n. \\ / : * ? \" < > | -", "OK",
                      "Error");
            return;
        }
        const std::string oldBase = key;
        const std::string newBase = tree.parentKey(key) + "-" + newText;
        // An unchanged name is accepted without touching any file.
        if (newBase == oldBase) {
            accepted = true;
            return;
        }
        bool taken = false;
        // FolderFilesExist lower-cases both sides, so a name that differs from an existing folder
        // only in case counts as taken.
        proc.step([&] { taken = FolderFilesExist(newBase); });
        if (taken) {
            OrvMsgBox("A folder with that name does already exist", "OK", "Cannot rename folder");
            return;
        }
        proc.step([&] { RenameFolderFiles(oldBase, newBase); });
        tree.setNodeKey(key, newBase);
        tree.setNodeText(newBase, newText);
        // The child nodes still carry keys built from the old base, so they are removed and read
        // again from the renamed files.
        for (const std::string& child : tree.childKeys(newBase)) tree.removeNode(child);
        AddFolders(tree, newBase);
        accepted = true;
    });
    return accepted;
}

bool ConfirmDeleteFolder(const FolderTreeView& tree, const std::string& key) {
    Procedure proc;
    bool confirmed = false;
    proc.run([&] {
        if (!tree.hasNode(key) || IsStandardNode(tree, key)) {
            ProgSound(sound::kRefused);
            return;
        }
        ProgSound(sound::kClick);
        const std::string answer = OrvMsgBox("Are you sure you want to delete folder \"" +
                                                 tree.nodeText(key) + "\" and all its contents?",
                                             "No;Yes", "Delete folder?");
        // The buttons are "No;Yes", so only 2 confirms.
        confirmed = AnswerButton(answer) == 2;
    });
    return confirmed;
}

bool DeleteFolder(FolderTreeView& tree, const std::string& key) {
    Procedure proc;
    bool finished = false;
    proc.run([&] {
        // The base is read while the node still exists, because the next line removes it.
        const std::string base = GetFileByNode(tree, key);
        tree.removeNode(key);
        proc.step([&] { DeleteFolderFiles(base); });
        ProgSound(sound::kDelete);
        finished = true;
    });
    return finished;
}

}  // namespace orv
