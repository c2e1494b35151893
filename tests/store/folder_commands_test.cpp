// The folder tree built from the files on disk and the folder commands: new, rename, move,
// delete, with their questions and sounds.
#include "store/folder_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "store/folder_file_set.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_tree.h"
#include "store/folder_tree_model.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

using Names = std::vector<std::string>;

// Remembers the unread count last told for each node.
class CountedTree : public FolderTreeModel {
  public:
    std::map<std::string, std::int32_t> counted;
    void nodeUnreadCounted(const std::string& key, std::int32_t unread) override {
        counted[key] = unread;
    }
};

class FolderCommandsTest : public ::testing::Test {
  protected:
    // Creates the folder's files, with an unread count when asked.
    void MakeFolder(const std::string& base, int unread = 0) {
        CreateNewDataFile(base);
        TempHome::WriteFile(home.file(base + ".001"), "data");
        if (unread) SetFolderProp(base, "Unread", unread);
    }
    void Build() { BuildFolderTree(tree); }
    Names Files() { return DataFolderFileNames(); }

    TempHome home;
    ScriptedDesktop desk;
    CountedTree tree;
};

TEST_F(FolderCommandsTest, TreeShowsSubFoldersSortedWithUnreadCounts) {
    MakeFolder("Inbox", 2);
    MakeFolder("Inbox-Work", 3);
    MakeFolder("Inbox-Archive");
    MakeFolder("Inbox-Work-2003");
    MakeFolder("Sent-Old");
    MakeFolder("Outbox-Stray");  // only Inbox and Sent hold sub-folders
    Build();
    EXPECT_EQ(tree.childKeys("root"), (Names{"Inbox", "Outbox", "Drafts", "Sent", "Trash"}));
    EXPECT_EQ(tree.childKeys("Inbox"), (Names{"Inbox-Archive", "Inbox-Work"}));
    EXPECT_EQ(tree.childKeys("Inbox-Work"), (Names{"Inbox-Work-2003"}));
    EXPECT_EQ(tree.childKeys("Sent"), (Names{"Sent-Old"}));
    EXPECT_EQ(tree.nodeText("Inbox"), "Inbox (2)");
    EXPECT_EQ(tree.nodeText("Inbox-Work"), "Work (3)");
    EXPECT_EQ(tree.counted["Inbox-Work"], 3);
    EXPECT_EQ(tree.counted["Inbox-Archive"], 0);
    EXPECT_EQ(tree.counted["Trash"], 0);
    EXPECT_EQ(tree.node("Inbox-Work")->image, "FolderClosed");
    EXPECT_EQ(GetFileByNode(tree, "Inbox-Work-2003"), "Inbox-Work-2003");
    EXPECT_EQ(GetFileByNode(tree, "root"), "root");
    EXPECT_EQ(GetFileByNode(tree, ""), "");
}

TEST_F(FolderCommandsTest, FolderNamesAreUtf8OnDisk) {
    Build();
    desk.boxAnswers = {"1;B\xE4r"};  // "Bär" in Windows-1252
    EXPECT_EQ(NewFolderCommand(tree, "Inbox"), "Inbox-B\xE4r");
    EXPECT_TRUE(std::filesystem::exists(home.file("Inbox-B\xC3\xA4r.idx")));
    FolderTreeModel rebuilt;
    BuildFolderTree(rebuilt);
    EXPECT_EQ(rebuilt.childKeys("Inbox"), Names{"Inbox-B\xE4r"});
}

TEST_F(FolderCommandsTest, NewFolderTakesTheNextFreeName) {
    MakeFolder("Inbox-Work");
    Build();
    desk.boxAnswers = {"1;Work", "1;Work"};
    EXPECT_EQ(NewFolderCommand(tree, "Inbox"), "Inbox-Work (2)");
    ASSERT_EQ(desk.boxes.size(), 1u);
    EXPECT_EQ(desk.boxes[0].title, "New folder");
    EXPECT_EQ(desk.boxes[0].prompt, "Please enter the name of the new folder");
    EXPECT_EQ(desk.boxes[0].buttons, "OK;Cancel");
    EXPECT_EQ(desk.boxes[0].extra, ExtraControl::InputLine);
    EXPECT_EQ(desk.boxes[0].extraText, "New folder");
    EXPECT_EQ(tree.nodeText("Inbox-Work (2)"), "Work (2)");
    EXPECT_EQ(tree.childKeys("Inbox"), (Names{"Inbox-Work", "Inbox-Work (2)"}));
    EXPECT_TRUE(FileExists(IndexPath("Inbox-Work (2)")));

    EXPECT_EQ(NewFolderCommand(tree, "Inbox"), "Inbox-Work (3)");
    EXPECT_TRUE(FileExists(IndexPath("Inbox-Work (3)")));
}

TEST_F(FolderCommandsTest, NewFolderRefusals) {
    Build();
    EXPECT_EQ(NewFolderCommand(tree, "Outbox"), "");
    EXPECT_EQ(desk.sounds, (Names{"05"}));
    EXPECT_TRUE(desk.boxes.empty());

    desk.boxAnswers = {"2;Work"};
    EXPECT_EQ(NewFolderCommand(tree, "Sent"), "");
    for (const char* bad :
         {"a-b", "a.b", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
        desk.boxAnswers = {std::string("1;") + bad};
        EXPECT_EQ(NewFolderCommand(tree, "Sent"), "") << bad;
        EXPECT_EQ(desk.boxes.back().title, "New Folder") << bad;
        EXPECT_EQ(desk.boxes.back().prompt,
                  "Please don't use the following letters:\r\n\\ / : * ? \" < > | - .");
    }
    EXPECT_EQ(Files(), Names{});
}

TEST_F(FolderCommandsTest, RenameRefusals) {
    MakeFolder("Inbox-Work");
    MakeFolder("Inbox-Home");
    Build();
    EXPECT_FALSE(RenameFolderCommand(tree, "Inbox", "Post"));
    EXPECT_EQ(desk.sounds, (Names{"05"}));
    for (const char* bad : {"Wo-rk", "Work.old", "a|b"}) {
        EXPECT_FALSE(RenameFolderCommand(tree, "Inbox-Work", bad));
        EXPECT_EQ(desk.boxes.back().title, "Error");
        EXPECT_EQ(desk.boxes.back().prompt,
                  "Please don't use the following letters:\r\n. \\ / : * ? \" < > | -");
    }
    EXPECT_FALSE(RenameFolderCommand(tree, "Inbox-Work", "Home"));
    EXPECT_EQ(desk.boxes.back().title, "Cannot rename folder");
    EXPECT_EQ(desk.boxes.back().prompt, "A folder with that name does already exist");
    EXPECT_TRUE(FileExists(IndexPath("Inbox-Work")));
}

TEST_F(FolderCommandsTest, RenameMovesTheFolderAndItsSubFoldersButNotTheSibling) {
    MakeFolder("Inbox-Work");
    MakeFolder("Inbox-Work-2003");
    MakeFolder("Inbox-Workshop");
    Build();
    ASSERT_TRUE(RenameFolderCommand(tree, "Inbox-Work", "Job"));
    EXPECT_EQ(Files(), (Names{"Inbox-Job-2003.001", "Inbox-Job-2003.idx", "Inbox-Job.001",
                              "Inbox-Job.idx", "Inbox-Workshop.001", "Inbox-Workshop.idx"}));
    EXPECT_EQ(tree.childKeys("Inbox-Job"), Names{"Inbox-Job-2003"});
    EXPECT_EQ(tree.nodeText("Inbox-Job"), "Job");
    // A name that only begins like a sibling's is free.
    ASSERT_TRUE(RenameFolderCommand(tree, "Inbox-Job", "Work"));
    EXPECT_TRUE(FileExists(IndexPath("Inbox-Work-2003")));
}

TEST_F(FolderCommandsTest, DeleteAsksThenRemovesTheFolderButNotTheSibling) {
    MakeFolder("Inbox-Work", 4);
    MakeFolder("Inbox-Work-2003");
    MakeFolder("Inbox-Workshop");
    Build();
    desk.boxAnswers = {"1;"};
    EXPECT_FALSE(ConfirmDeleteFolder(tree, "Inbox-Work"));
    EXPECT_EQ(desk.boxes.back().title, "Delete folder?");
    EXPECT_EQ(desk.boxes.back().buttons, "No;Yes");
    EXPECT_EQ(desk.boxes.back().prompt,
              "Are you sure you want to delete folder \"Work (4)\" and all its contents?");
    EXPECT_TRUE(tree.hasNode("Inbox-Work"));

    desk.boxAnswers = {"2;"};
    EXPECT_TRUE(ConfirmDeleteFolder(tree, "Inbox-Work"));
    EXPECT_TRUE(DeleteFolder(tree, "Inbox-Work"));
    EXPECT_EQ(desk.sounds, (Names{"10", "10", "24"}));
    EXPECT_FALSE(tree.hasNode("Inbox-Work"));
    EXPECT_FALSE(tree.hasNode("Inbox-Work-2003"));
    EXPECT_EQ(tree.childKeys("Inbox"), Names{"Inbox-Workshop"});
    EXPECT_EQ(Files(), (Names{"Inbox-Workshop.001", "Inbox-Workshop.idx"}));

    EXPECT_FALSE(ConfirmDeleteFolder(tree, "Trash"));
    EXPECT_EQ(desk.sounds.back(), "05");
    EXPECT_EQ(desk.boxes.size(), 2u);
}

TEST_F(FolderCommandsTest, MoveKeepsTheNameWithoutTheCount) {
    MakeFolder("Inbox-Work", 2);
    MakeFolder("Inbox-Work-2003");
    Build();
    ASSERT_EQ(tree.nodeText("Inbox-Work"), "Work (2)");
    EXPECT_EQ(MoveFolder(tree, "Inbox-Work", "Sent"), "Sent-Work");
    EXPECT_EQ(tree.nodeText("Sent-Work"), "Work (2)");
    EXPECT_EQ(tree.counted["Sent-Work"], 2);
    EXPECT_EQ(tree.parentKey("Sent-Work"), "Sent");
    EXPECT_EQ(tree.childKeys("Sent-Work"), Names{"Sent-Work-2003"});
    EXPECT_FALSE(tree.hasNode("Inbox-Work"));
    EXPECT_EQ(GetFolderProp("Sent-Work", "Unread"), 2);
    EXPECT_TRUE(FileExists(IndexPath("Sent-Work-2003")));
}

TEST_F(FolderCommandsTest, MoveNeverOverwritesAnotherFoldersFiles) {
    MakeFolder("Inbox-Work", 2);
    MakeFolder("Sent-Work", 5);
    Build();
    desk.errorChoices = {ErrorChoice::ExitProcedure};
    EXPECT_EQ(MoveFolder(tree, "Inbox-Work", "Sent"), "");
    ASSERT_EQ(desk.errors.size(), 1u);
    EXPECT_EQ(desk.errors[0].number, 58);
    EXPECT_EQ(GetFolderProp("Sent-Work", "Unread"), 5);
    EXPECT_EQ(GetFolderProp("Inbox-Work", "Unread"), 2);
}

}  // namespace
}  // namespace orv::test
