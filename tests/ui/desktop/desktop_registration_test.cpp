// The desktop entry and the default-handler questions: a run in a data folder of its own
// (ORVAN_MAIL_HOME) leaves the desktop's registration alone; the user's own runs register.
#include "ui/desktop/desktop_registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/paths.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/scoped_variable.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::ScopedVariable;
using test::ScriptedDesktop;
using test::TempHome;

TEST(DesktopRegistration, ADataFolderOfItsOwnLeavesTheDesktopAlone) {
    TempHome home;
    // Both XDG folders point into the temporary home, so any entry written lands there and never
    // in the user's own desktop folders.
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    ScopedVariable config("XDG_CONFIG_HOME", home.file("xdg/config").c_str());
    ScriptedDesktop desk;
    desk.boxAnswers = {"2;", "2;"};  // should a question come, nothing is changed
    // Turning on the check for the standard program means AskToBecomeStandard would normally ask.
    // The empty box list shows that it did not.
    WriteSetting(setting::kCheckStandard.name, "1");

    ui::RegisterAsMailClient();
    ui::AskToBecomeStandard();
    EXPECT_FALSE(std::filesystem::exists(ui::DesktopEntryPath()));
    EXPECT_TRUE(desk.boxes.empty());
    EXPECT_TRUE(desk.errors.empty());
}

TEST(DesktopRegistration, TheUsersOwnRunWritesTheEntry) {
    TempHome home;
    // Clearing ORVAN_MAIL_HOME makes this count as the user's own run. The test before it leaves
    // the variable as the test environment has it.
    ScopedVariable own("ORVAN_MAIL_HOME", nullptr);
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    ScopedVariable config("XDG_CONFIG_HOME", home.file("xdg/config").c_str());
    ScriptedDesktop desk;

    ui::RegisterAsMailClient();
    // The entry goes to XDG_DATA_HOME/applications/orvan-mail.desktop, and its text is exactly
    // what DesktopEntryText produces for the running executable.
    EXPECT_EQ(ui::DesktopEntryPath(), home.file("xdg/data/applications/orvan-mail.desktop"));
    EXPECT_EQ(TempHome::ReadFile(ui::DesktopEntryPath()), ui::DesktopEntryText(ExecutablePath()));
    EXPECT_TRUE(desk.errors.empty());
}

// An installed copy: <prefix>/bin/orvmail beside <prefix>/share/applications/orvan-mail.desktop.
struct InstalledCopy {
    // Only the entry file is created; the executable is just a path string. InstalledDesktopEntry
    // therefore has only the prefix layout to go by.
    explicit InstalledCopy(const TempHome& home)
        : executable(home.file("prefix/bin/orvmail")),
          entry(home.file("prefix/share/applications/orvan-mail.desktop")) {
        std::filesystem::create_directories(std::filesystem::path(entry).parent_path());
        TempHome::WriteFile(entry, "[Desktop Entry]\nName=ORVAN Mail\nIcon=orvan-mail\n");
    }
    std::string executable;
    std::string entry;
};

TEST(DesktopRegistration, AnInstalledCopyUsesItsInstalledEntryInsteadOfAWrittenOne) {
    TempHome home;
    InstalledCopy copy(home);
    ScopedVariable own("ORVAN_MAIL_HOME", nullptr);
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    // XDG_DATA_DIRS names prefix/share first, so the desktop would read the installed entry there.
    ScopedVariable dirs("XDG_DATA_DIRS", (home.file("prefix/share") + ":/usr/share").c_str());
    ScriptedDesktop desk;
    // The entry an earlier run from a build folder wrote would shadow the installed one.
    std::filesystem::create_directories(home.file("xdg/data/applications"));
    // The stale entry holds exactly the generated text for a build-folder executable.
    TempHome::WriteFile(ui::DesktopEntryPath(), ui::DesktopEntryText("/src/build/orvmail"));

    // The installed entry is found under the prefix. Registering then deletes the stale generated
    // entry and leaves the installed one in place.
    EXPECT_EQ(ui::InstalledDesktopEntry(copy.executable), copy.entry);
    ui::RegisterAsMailClientFor(copy.executable);
    EXPECT_FALSE(std::filesystem::exists(ui::DesktopEntryPath()));
    EXPECT_TRUE(std::filesystem::exists(copy.entry));
    EXPECT_TRUE(desk.errors.empty());
}

TEST(DesktopRegistration, AnInstalledCopyKeepsAnEntryTheUserMade) {
    TempHome home;
    InstalledCopy copy(home);
    ScopedVariable own("ORVAN_MAIL_HOME", nullptr);
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    ScopedVariable dirs("XDG_DATA_DIRS", home.file("prefix/share").c_str());
    ScriptedDesktop desk;
    std::filesystem::create_directories(home.file("xdg/data/applications"));
    // This differs from a generated entry only by an extra Icon line. Together with the test
    // above, it shows that an entry with exactly the generated text is removed, while this one
    // survives unchanged.
    const std::string ownEntry = ui::DesktopEntryText("/opt/orvmail") + "Icon=my-mail\n";
    TempHome::WriteFile(ui::DesktopEntryPath(), ownEntry);

    ui::RegisterAsMailClientFor(copy.executable);
    EXPECT_EQ(TempHome::ReadFile(ui::DesktopEntryPath()), ownEntry);
}

TEST(DesktopRegistration, APrefixTheDesktopDoesNotReadCountsAsNotInstalled) {
    TempHome home;
    InstalledCopy copy(home);
    ScopedVariable own("ORVAN_MAIL_HOME", nullptr);
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    // XDG_DATA_DIRS does not contain prefix/share, so no installed entry is found. Registering
    // then writes a generated entry for the copy's executable.
    ScopedVariable dirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    ScriptedDesktop desk;

    EXPECT_EQ(ui::InstalledDesktopEntry(copy.executable), "");
    ui::RegisterAsMailClientFor(copy.executable);
    EXPECT_EQ(TempHome::ReadFile(ui::DesktopEntryPath()), ui::DesktopEntryText(copy.executable));
}

}  // namespace
}  // namespace orv
