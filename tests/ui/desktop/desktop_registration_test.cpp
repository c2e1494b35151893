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
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    ScopedVariable config("XDG_CONFIG_HOME", home.file("xdg/config").c_str());
    ScriptedDesktop desk;
    desk.boxAnswers = {"2;", "2;"};  // should a question come, nothing is changed
    WriteSetting(setting::kCheckStandard.name, "1");

    ui::RegisterAsMailClient();
    ui::AskToBecomeStandard();
    EXPECT_FALSE(std::filesystem::exists(ui::DesktopEntryPath()));
    EXPECT_TRUE(desk.boxes.empty());
    EXPECT_TRUE(desk.errors.empty());
}

TEST(DesktopRegistration, TheUsersOwnRunWritesTheEntry) {
    TempHome home;
    ScopedVariable own("ORVAN_MAIL_HOME", nullptr);
    ScopedVariable data("XDG_DATA_HOME", home.file("xdg/data").c_str());
    ScopedVariable config("XDG_CONFIG_HOME", home.file("xdg/config").c_str());
    ScriptedDesktop desk;

    ui::RegisterAsMailClient();
    EXPECT_EQ(ui::DesktopEntryPath(), home.file("xdg/data/applications/orvan-mail.desktop"));
    EXPECT_EQ(TempHome::ReadFile(ui::DesktopEntryPath()), ui::DesktopEntryText(ExecutablePath()));
    EXPECT_TRUE(desk.errors.empty());
}

}  // namespace
}  // namespace orv
