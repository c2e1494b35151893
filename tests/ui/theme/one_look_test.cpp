// One look everywhere: with the program's palette in place, no widget of any window, each
// opened once on the offscreen platform, has the platform's default base or highlight colour
// (the white lists and blue selections a plain Qt widget shows).
#include <QApplication>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "core/settings/registry.h"
#include "support/compose_windows.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/addressbook/address_book_window.h"
#include "ui/dialogs/message_box.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/rules/rule_window.h"
#include "ui/search/search_window.h"
#include "ui/settings/account_window.h"
#include "ui/settings/settings_window.h"
#include "ui/theme/theme_widgets.h"

using namespace orv;

// Captures the platform palette, switches on the program's theme palette and makes main-window
// animations instant. It then builds a temporary home with one account and opens the loaded main
// window, a compose window and six more windows. After a short wait it walks every widget the
// application holds and collects each one whose active Base or Highlight colour still equals the
// platform's. Any collected entry fails the test, with the full list as the message.
class OneLookTest : public QObject {
    Q_OBJECT

  private slots:
    void noWidgetKeepsThePlatformsBaseOrHighlight() {
        // Read before UseThemePaletteEverywhere, so it holds the platform default that every
        // widget is compared against.
        const QPalette platform = QApplication::palette();
        ui::UseThemePaletteEverywhere();
        ui::MainWindowAnimations::setInstant(true);
        test::TempHome home;
        test::ScriptedDesktop desk;
        WriteAccountValue("k0000", account_item::kName, "Home");
        WriteAccountValue("k0000", account_item::kMailAddress, "me@home.example");
        SetKeyValue(AccountsKey(), "", "1");

        auto main = test::LoadedMainWindow();
        ui::NewMessage(test::ComposeArgs("Look", "a@b.example"));
        std::vector<std::unique_ptr<QWidget>> windows;
        windows.push_back(std::make_unique<ui::SettingsWindow>());
        windows.push_back(std::make_unique<ui::AccountWindow>());
        windows.push_back(std::make_unique<ui::AddressBookWindow>(ui::AddressBookOptions{}));
        windows.push_back(std::make_unique<ui::SearchWindow>());
        windows.push_back(std::make_unique<ui::RuleWindow>(0, false));
        windows.push_back(std::make_unique<ui::MessageBox>("Prompt", "OK;Cancel", "Title",
                                                           ExtraControl::SortedCombo, "a;b"));
        // The vector owns the six windows, so they stay alive through the check and are destroyed
        // when the test returns.
        for (const auto& window : windows) window->show();
        // The wait lets the event loop deliver the show and polish events before any palette is
        // read.
        QTest::qWait(50);

        QStringList wrong;
        for (QWidget* widget : QApplication::allWidgets()) {
            const QPalette& colours = widget->palette();
            for (QPalette::ColorRole role : {QPalette::Base, QPalette::Highlight}) {
                // Only the Active group is compared; a colour that differs from the platform's
                // skips to the next role, so only a match is recorded.
                if (colours.color(QPalette::Active, role) != platform.color(QPalette::Active, role))
                    continue;
                // One line per matching role, so a widget keeping both colours appears twice,
                // named by class, object name and its window's object name.
                wrong << QStringLiteral("%1 %2 in %3")
                             .arg(QString::fromLatin1(widget->metaObject()->className()),
                                  widget->objectName(), widget->window()->objectName());
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
        test::CloseComposeWindows();
    }
};

QTEST_MAIN(OneLookTest)
#include "one_look_test.moc"
