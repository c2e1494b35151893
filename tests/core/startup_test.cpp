/*
 * Checks the start-up steps that read settings into the shared Program() state, judge the screen
 * width, probe whether the data folder can be written, tidy folder files and the trash, and track
 * the offline state. A setting written with WriteSetting only shows in Program() after
 * ReadStartupValues, so the tests write first and read second. TempHome gives a test its own data
 * folder, and ScriptedDesktop answers message boxes, records them and reports the desktop's online
 * state.
 */
#include "core/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::ScriptedDesktop;
using test::TempHome;

TEST(Startup, AnimationSpeedOutsideItsRangeBecomesOne) {
    TempHome home;
    // Values outside 0.5 to 2 and unreadable text fall back to 1, both bounds included; only "0"
    // switches animations off, and "0.0x" has trailing text, so it is not read as 0.
    const std::pair<const char*, double> cases[] = {
        {"0.4", 1}, {"2.5", 1},  {"0.5", 0.5},          {"2", 2},   {"1.5", 1.5},
        {"", 1},    {"fast", 1}, {"0", kAnimationsOff}, {"0.0x", 1}};
    for (auto [text, speed] : cases) {
        // Each pass overwrites the same setting and then rereads it, so one case's value cannot
        // carry into the next.
        WriteSetting(setting::kAniSpeed.name, text);
        ReadStartupValues();
        EXPECT_DOUBLE_EQ(Program().aniSpeed, speed) << text;
    }
}

TEST(Startup, ValuesAndDefaults) {
    TempHome home;
    // With no settings written, the defaults hold.
    ReadStartupValues();
    EXPECT_FALSE(Program().soundOff);
    EXPECT_EQ(Program().msgColor, 16750751u);
    EXPECT_EQ(Program().msgHeaderColor, 255u);
    EXPECT_TRUE(Program().minimizeToTray);
    WriteSetting(setting::kSound.name, "0");
    WriteSetting(setting::kMininimizeToTray.name, "0");
    // "0" turns sound and tray minimising off, while "-1" is the value that turns noHTML on.
    WriteSetting(setting::kNoHTML.name, "-1");
    ReadStartupValues();
    EXPECT_TRUE(Program().soundOff);
    EXPECT_FALSE(Program().minimizeToTray);
    EXPECT_TRUE(Program().noHTML);
}

TEST(Startup, ScreenWidth) {
    EXPECT_FALSE(CheckScreenWidth(799));
    EXPECT_TRUE(CheckScreenWidth(800));
    EXPECT_TRUE(CheckScreenWidth(1920));
    // Program() keeps the result of the last accepted call, made here with 1920; the expected 2.4
    // equals 1920 / 800.
    EXPECT_DOUBLE_EQ(Program().screenScale, 2.4);
}

TEST(Startup, CanWrite) {
    TempHome home;
    TempHome::WriteFile(home.file("output.txt"), "the user's own file");
    EXPECT_TRUE(CanWrite(home.path()));
    // The probe file CanWrite uses is gone afterwards, and the other files in the folder are left
    // untouched.
    EXPECT_FALSE(std::ifstream(home.file(kWriteProbeFile)).good());
    EXPECT_EQ(TempHome::ReadFile(home.file("output.txt")), "the user's own file");
    // A folder that does not exist counts as not writable.
    EXPECT_FALSE(CanWrite(home.file("no/such/folder")));
}

TEST(Startup, WriteProtectionQuestionOnlyWhenTheFolderCannotBeWritten) {
    TempHome home;
    ScriptedDesktop desk;
    // A writable folder passes without asking anything.
    EXPECT_TRUE(CheckWriteProtection());
    EXPECT_TRUE(desk.boxes.empty());

    // A folder in the probe file's place makes the probe fail, even for root.
    ASSERT_EQ(mkdir(home.file(kWriteProbeFile).c_str(), 0700), 0);
    // The scripted answer "1;" picks Exit, so the check fails and nothing is remembered in the
    // setting.
    desk.boxAnswers = {"1;"};
    EXPECT_FALSE(CheckWriteProtection());
    ASSERT_EQ(desk.boxes.size(), 1u);
    EXPECT_EQ(desk.boxes[0].title, "Write-protected drive?");
    EXPECT_EQ(desk.boxes[0].buttons, "Exit;Ignore");
    EXPECT_EQ(Setting(setting::kWriteProtectedWarning.name), "");

    // Answering Ignore lets the check pass and stores "1" in the warning setting; the following
    // call passes without showing a third box.
    desk.boxAnswers = {"2;"};
    EXPECT_TRUE(CheckWriteProtection());
    EXPECT_EQ(Setting(setting::kWriteProtectedWarning.name), "1");
    EXPECT_TRUE(CheckWriteProtection());
    EXPECT_EQ(desk.boxes.size(), 2u);
}

TEST(Startup, FolderFilesGetWritableAndTrashIsEmptied) {
    TempHome home;
    for (const char* name : {"Inbox.idx", "Inbox.001", "Trash.idx", "Trash.001", "notes.txt"})
        TempHome::WriteFile(home.file(name), "x");
    // A read-only index file is expected to become 0600, while an unrelated read-only file keeps
    // 0400.
    chmod(home.file("Inbox.idx").c_str(), 0400);
    chmod(home.file("notes.txt").c_str(), 0400);
    MakeFolderFilesWritable();
    // Emptying the trash deletes both Trash files but leaves the other folder's files in place.
    EmptyTrash();
    struct stat st {};
    stat(home.file("Inbox.idx").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    stat(home.file("notes.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_FALSE(std::ifstream(home.file("Trash.idx")).good());
    EXPECT_FALSE(std::ifstream(home.file("Trash.001")).good());
    EXPECT_TRUE(std::ifstream(home.file("Inbox.001")).good());
}

TEST(Startup, OfflineStateFollowsTheDesktopUntilSet) {
    ScriptedDesktop desk;
    desk.online = false;
    // Until SetGlobalOffline is called, the state comes from the desktop's online flag; after it,
    // the value that was set wins.
    EXPECT_TRUE(GlobalOffline());
    SetGlobalOffline(false);
    EXPECT_FALSE(GlobalOffline());
}

}  // namespace
}  // namespace orv
