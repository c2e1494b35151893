// The folder tree built from the files on disk and the folder commands: new, rename, move,
// delete, with their questions and sounds.
#include "store/folder_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "core/error_convention.h"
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
    // The last unread count reported for each node key, so the tests can read counts the tree
    // pushed out.
    std::map<std::string, std::int32_t> counted;
    void nodeUnreadCounted(const std::string& key, std::int32_t unread) override {
        counted[key] = unread;
    }
};

class FolderCommandsTest : public ::testing::Test {
  protected:
    // Creates the folder's files, with an unread count when asked.
    void MakeFolder(const std::string& base, int unread = 0) {
        // Creates the index, then a data file holding "data", so each folder has both files. The
        // unread property is written only when it is nonzero.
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

// The five top-level folders always appear, in a fixed order, even without files. Sub-folders nest
// by '-' and are sorted. The node text is the last name part, followed by the unread count in
// parentheses when that count is nonzero. GetFileByNode returns these keys unchanged, even "root"
// and "".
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

const std::string kBaer = "B\xC3\xA4r";
const std::string kGreek = "\xCE\x91\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC";

// Answer "1;" plus a name presses OK with that name in the input line. The UTF-8 bytes reach the
// file name unchanged. After a rebuild from disk, the expected child order agrees with
// byte-by-byte order, and the node text is the name without its parent prefix.
TEST_F(FolderCommandsTest, FolderNamesInAnyScriptAreTheirUtf8FileNames) {
    Build();
    for (const std::string& name : {kJapanese, kGreek, kBaer}) {
        desk.boxAnswers = {"1;" + name};
        EXPECT_EQ(NewFolderCommand(tree, "Inbox"), "Inbox-" + name);
        EXPECT_TRUE(std::filesystem::exists(home.file("Inbox-" + name + ".idx")));
    }
    FolderTreeModel rebuilt;
    BuildFolderTree(rebuilt);
    const Names sorted{"Inbox-" + kBaer, "Inbox-" + kGreek, "Inbox-" + kJapanese};
    EXPECT_EQ(rebuilt.childKeys("Inbox"), sorted);
    EXPECT_EQ(rebuilt.nodeText("Inbox-" + kGreek), kGreek);
}

// Bytes that are not valid UTF-8 are converted to UTF-8 when the tree is built, for both the
// folder and its sub-folder. Each rename is written to the automatic log. FolderFileSet lists the
// files of a folder together with those of its sub-folders.
TEST_F(FolderCommandsTest, FilesNamedInWindows1252AreRenamedToUtf8AndShown) {
    MakeFolder("Inbox-K\xF6ln", 1);
    MakeFolder("Inbox-K\xF6ln-Z\xFCrich");
    Build();
    const std::string koeln = "Inbox-K\xC3\xB6ln";
    EXPECT_EQ(tree.childKeys("Inbox"), Names{koeln});
    EXPECT_EQ(tree.nodeText(koeln), "K\xC3\xB6ln (1)");
    EXPECT_EQ(tree.childKeys(koeln), Names{koeln + "-Z\xC3\xBCrich"});
    EXPECT_EQ(FolderFileSet(koeln),
              (Names{koeln + "-Z\xC3\xBCrich.001", koeln + "-Z\xC3\xBCrich.idx", koeln + ".001",
                     koeln + ".idx"}));
    EXPECT_NE(TempHome::ReadFile(AutomaticLogPath())
                  .find("The file " + koeln + ".idx in the data folder was named in Windows-1252"),
              std::string::npos);
    // A second file of the same name in Windows-1252 would take the place of the first: it is
    // left alone and left out.
    TempHome::WriteFile(home.file("Inbox-K\xF6ln.001"), "other");
    // The stray file with the old name would collide with the converted one, so it stays as it
    // was: the set keeps four entries, and the converted data file keeps its bytes.
    EXPECT_EQ(FolderFileSet(koeln).size(), 4u);
    EXPECT_EQ(TempHome::ReadFile(home.file(koeln + ".001")), "data");
    EXPECT_EQ(TempHome::ReadFile(home.file("Inbox-K\xF6ln.001")), "other");
    EXPECT_EQ(TempHome::ReadFile(home.file(koeln + ".001")), "data");
}

// The name check ignores case across scripts, so a mixed-case spelling of an existing name is
// refused. The second rename is accepted, and its index file is created under the new name.
TEST_F(FolderCommandsTest, TakenNamesAreComparedWithoutCaseInEveryScript) {
    MakeFolder("Inbox-Work");
    MakeFolder("Inbox-\xC3\x84rger");
    MakeFolder("Inbox-\xC3\x8A");  // "Ê": byte by byte its case would fold onto "Ú"
    Build();
    EXPECT_FALSE(RenameFolderCommand(tree, "Inbox-Work", "\xC3\xA4RGER"));
    EXPECT_EQ(desk.boxes.back().prompt, "A folder with that name does already exist");
    EXPECT_TRUE(RenameFolderCommand(tree, "Inbox-Work", "\xC3\x9A"));
    EXPECT_TRUE(FileExists(IndexPath("Inbox-\xC3\x9A")));
}

// Only the name question is shown. A taken name gets the first free " (n)" suffix, which then
// becomes part of the node text.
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

// Outbox takes no sub-folder: this gives sound "05" and no box. Answer 2 is Cancel. Each forbidden
// character, and an empty or blank name, is refused with a box titled "New Folder". No file is
// ever created.
TEST_F(FolderCommandsTest, NewFolderRefusals) {
    Build();
    EXPECT_EQ(NewFolderCommand(tree, "Outbox"), "");
    EXPECT_EQ(desk.sounds, (Names{"05"}));
    EXPECT_TRUE(desk.boxes.empty());

    desk.boxAnswers = {"2;Work"};
    EXPECT_EQ(NewFolderCommand(tree, "Sent"), "");
    for (const char* bad : {"a-b", "a.b", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b",
                            "a|b", "", "   "}) {
        desk.boxAnswers = {std::string("1;") + bad};
        EXPECT_EQ(NewFolderCommand(tree, "Sent"), "") << bad;
        EXPECT_EQ(desk.boxes.back().title, "New Folder") << bad;
        EXPECT_EQ(desk.boxes.back().prompt,
                  "Please don't use the following letters:\r\n\\ / : * ? \" < > | - .");
    }
    EXPECT_EQ(Files(), Names{});
}

// The rename refusal lists the same letters as New Folder, but in a different order and under the
// title "Error". A taken name gets its own title, and the folder's files remain.
TEST_F(FolderCommandsTest, RenameRefusals) {
    MakeFolder("Inbox-Work");
    MakeFolder("Inbox-Home");
    Build();
    EXPECT_FALSE(RenameFolderCommand(tree, "Inbox", "Post"));
    EXPECT_EQ(desk.sounds, (Names{"05"}));
    for (const char* bad : {"Wo-rk", "Work.old", "a|b", "", " \t"}) {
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

// Sub-folders follow because their names continue with '-'. "Inbox-Workshop" only shares the
// prefix, so it keeps its name and does not block a rename back to "Work".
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

// The buttons are No;Yes, so answer 1 declines. The prompt quotes the node text with its count.
// After Yes, DeleteFolder removes the folder and its sub-folder. The sounds recorded by then are
// 10, 10 and 24. Deleting Trash is refused with sound 05 and no new box.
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

// The new key is built from the name without its count, and the unread property moves with the
// files, so the count still shows on the node. The sub-folder is carried along under Sent.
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

// The target key already exists, so the move reports error 58. The scripted choice ExitProcedure
// makes MoveFolder return "", and both unread properties stay as they were.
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
