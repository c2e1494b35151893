// The modes of the files and folders the program creates, and the repair of its private
// folder and key file when they were found open to other users.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "core/activity_log.h"
#include "core/error_convention.h"
#include "core/paths.h"
#include "core/secrets/secret_box.h"
#include "core/settings/registry.h"
#include "core/startup.h"
#include "support/scoped_variable.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::ScopedVariable;
using test::ScriptedDesktop;
using test::TempHome;

// Returns the permission bits, set-id and sticky bits included, or 0 when stat fails, so a file
// that was never created fails every mode comparison instead of passing.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The usual creation mask, under which a file created without care is readable by everyone.
class UsualUmask {
  public:
    // Sets the mask to 022 and keeps the old one; under it a file opened with mode 0666 would come
    // out 0644, so a 0600 result shows the program chose a private mode itself.
    UsualUmask() : previous_(::umask(022)) {}
    // Restores the mask the process had, so later tests run under the mask they started with.
    ~UsualUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

// Each entry runs one code path that creates a file and returns its path; the label is streamed
// into the failure message to say which creator broke.
TEST(FileModes, FilesTheProgramCreatesAreThoseOfTheUserAlone) {
    UsualUmask mask;
    TempHome home;
    ScriptedDesktop desk;
    const std::pair<const char*, std::function<std::string()>> creators[] = {
        {"settings",
         [] {
             SetKeyValue("Software\\Kelbrun\\ORVAN Mail", "Sound", "1");
             return RegistryFilePath(RegRoot::CurrentUser);
         }},
        {"activity log",
         [] {
             OpenActivityLog();
             CloseActivityLog();
             return ActivityLogPath();
         }},
        {"automatic error log",
         [] {
             AppendAutomaticLog("log");
             return AutomaticLogPath();
         }},
        {"saved error log",
         [] {
             SaveErrorLog("log");
             return SavedLogPath();
         }},
        {"secret key",
         [] {
             StoreAccountPassword("hunter2");
             return SecretKeyPath();
         }},
    };
    for (const auto& [what, create] : creators) EXPECT_EQ(ModeOf(create()), 0600u) << what;
}

TEST(FileModes, FoldersTheProgramCreatesAreThoseOfTheUserAlone) {
    UsualUmask mask;
    TempHome home;
    // Clearing the program's own home variable lets the XDG variables choose the folders; the
    // expected folder paths end in a slash.
    ScopedVariable own("ORVAN_MAIL_HOME", nullptr);
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    ScopedVariable config("XDG_CONFIG_HOME", home.file("xdg/config").c_str());
    EXPECT_EQ(DataFolder(), home.file("xdg/data/orvan-mail/"));
    EXPECT_EQ(ConfigFolder(), home.file("xdg/config/orvan-mail/"));
    // Parent folders the program had to create, not only its own, must come out 0700.
    for (const char* folder : {"xdg", "xdg/data", "xdg/data/orvan-mail", "xdg/config/orvan-mail"})
        EXPECT_EQ(ModeOf(home.file(folder)), 0700u) << folder;
}

TEST(FileModes, AnOpenDataFolderIsMadePrivateWithOneNotice) {
    TempHome home;
    ScriptedDesktop desk;
    const std::string folder = home.file("shared");
    // mkdir is subject to the mask, so the open mode is set afterwards with chmod to make it
    // exact.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ScopedVariable own("ORVAN_MAIL_HOME", folder.c_str());
    // Both folders are asked for while the variable points at the one open folder, yet a single
    // notice must result.
    DataFolder();
    ConfigFolder();
    GiveStartupNotices();
    EXPECT_EQ(ModeOf(folder), 0700u);
    ASSERT_EQ(desk.notices.size(), 1u);
    EXPECT_NE(desk.notices[0].find(folder), std::string::npos) << desk.notices[0];

    // After the cache is reset the folder is looked at again; being private by now, it must add no
    // second notice.
    ResetPathCache();
    DataFolder();
    GiveStartupNotices();
    EXPECT_EQ(desk.notices.size(), 1u);
}

TEST(FileModes, AnOpenKeyFileIsMadePrivateWithOneNotice) {
    TempHome home;
    ScriptedDesktop desk;
    const std::string sealed = StoreAccountPassword("hunter2");
    // The key file is opened to others after it exists; reading must still succeed before the
    // notices are given.
    ASSERT_EQ(::chmod(SecretKeyPath().c_str(), 0644), 0);
    EXPECT_EQ(ReadAccountPassword(sealed), "hunter2");
    GiveStartupNotices();
    EXPECT_EQ(ModeOf(SecretKeyPath()), 0600u);
    ASSERT_EQ(desk.notices.size(), 1u);
    EXPECT_NE(desk.notices[0].find(SecretKeyPath()), std::string::npos) << desk.notices[0];

    // A further store and read after the repair must not bring the notice back.
    EXPECT_EQ(ReadAccountPassword(StoreAccountPassword("again")), "again");
    GiveStartupNotices();
    EXPECT_EQ(desk.notices.size(), 1u);
}

}  // namespace
}  // namespace orv
