// The main window in the notification area, through a recording tray (offscreen there is no
// notification area): Minimize, restoring by click, balloon and menu, the new-mail
// announcement of a send/receive run, and a desktop without a notification area.
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include "core/settings/settings.h"
#include "core/startup.h"
#include "core/version.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/menus/themed_menu.h"
#include "ui/theme/bar_button.h"

using namespace orv;
using ui::MainWindow;
using ui::TrayEvent;

namespace {

// Stands in for the notification area: each call becomes one text line in the caller's list, so a
// test can compare tray traffic as plain strings, and available() reports the flag it was given,
// so a test can act as a desktop with no notification area.
class RecordingTray : public ui::TrayBackend {
  public:
    // The list is held by reference and must outlive the tray. In each test the list is declared
    // before the window, so it is destroyed after the window that owns this backend.
    RecordingTray(QStringList& calls, bool available) : calls_(calls), available_(available) {}
    bool available() const override { return available_; }
    void add(const QIcon&, const QString& tip) override { calls_ << "add:" + tip; }
    void modify(const QIcon&, const QString& tip) override { calls_ << "modify:" + tip; }
    void balloon(const QString& title, const QString& text, int flags, int timeout) override {
        // Recorded as "balloon:title|text|flags|timeout", for example "balloon:New mail|You have 3
        // new message(s).|0|5000" in newMailIsAnnouncedAtTheIcon.
        calls_ << QStringLiteral("balloon:%1|%2|%3|%4").arg(title, text).arg(flags).arg(timeout);
    }
    void remove() override { calls_ << "remove"; }

  private:
    QStringList& calls_;
    bool available_;
};

// A loaded window whose tray records into calls.
std::unique_ptr<MainWindow> LoadWindow(QStringList& calls, bool trayAvailable = true) {
    char setting[32];
    // The setting name carries the version, with the minor number padded to two digits: major 3
    // and minor 7 would give "Introduced3.07". snprintf cuts the name at 31 characters rather than
    // overrun the buffer.
    std::snprintf(setting, sizeof setting, "Introduced%d.%02d", kVersionMajor, kVersionMinor);
    WriteSetting(setting, "1");
    auto window = std::make_unique<MainWindow>();
    // The recorder is installed before load(), so every tray call the window makes from loading
    // onward lands in calls. The tray takes ownership through the unique_ptr.
    window->tray()->setBackend(std::make_unique<RecordingTray>(calls, trayAvailable));
    window->load({});
    return window;
}

}  // namespace

class MainWindowTrayTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Instant animations let the visibility checks right after a click hold without waiting.
        ui::MainWindowAnimations::setInstant(true);
        GiveStartupNotices();
    }
    // Minimize-to-tray is program-wide state, and minimizeToTrayOffUsesTheTaskBar switches it off,
    // so each test turns it back on first.
    void init() { Program().minimizeToTray = true; }

    // The restore test runs once for each tray event that counts as a click: releasing the left
    // button and clicking the balloon.
    void minimizeHidesToTheTrayAndAClickRestores_data() {
        QTest::addColumn<TrayEvent>("event");
        QTest::newRow("left button") << TrayEvent::LeftButtonUp;
        QTest::newRow("balloon") << TrayEvent::BalloonClicked;
    }

    void minimizeHidesToTheTrayAndAClickRestores() {
        QFETCH(TrayEvent, event);
        test::TempHome home;
        test::ScriptedDesktop desk;
        QStringList calls;
        auto window = LoadWindow(calls);
        // Sounds made during loading are dropped, so only the sound of the minimize is compared.
        desk.sounds.clear();
        window->minimizeClick();
        QCOMPARE(desk.sounds, std::vector<std::string>{"19"});
        QVERIFY(!window->isVisible());
        QVERIFY(window->tray()->shown());
        QCOMPARE(calls, QStringList{"add:ORVAN Mail"});

        // While the window sits in the tray, the announcement is taken and its count kept.
        // Restoring resets the count to 0 and removes the icon, which is the last recorded call.
        QVERIFY(window->AnnounceMailCheck(3));
        QCOMPARE(window->newMailArrived(), 3);
        emit window->tray()->notified(event);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QVERIFY(!window->tray()->shown());
        QCOMPARE(window->newMailArrived(), 0);
        QCOMPARE(calls.last(), QStringLiteral("remove"));
    }

    // Traces the tip step by step. On show, nothing is recorded. Zero new mail gives a last-check
    // tip. 3 gives a modify call and a balloon. A further 2 adds up to 5, and a later zero keeps
    // the count and records nothing.
    void newMailIsAnnouncedAtTheIcon() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QStringList calls;
        auto window = LoadWindow(calls);
        QVERIFY(!window->AnnounceMailCheck(3));  // the window is on show: nothing
        QVERIFY(calls.isEmpty());

        window->minimizeClick();
        QVERIFY(window->AnnounceMailCheck(0));
        QVERIFY(calls.last().startsWith("modify:ORVAN Mail - last mail check: "));
        QVERIFY(window->AnnounceMailCheck(3));
        QCOMPARE(calls.mid(calls.size() - 2),
                 (QStringList{"modify:ORVAN Mail - 3 new message(s)",
                              "balloon:New mail|You have 3 new message(s).|0|5000"}));
        window->AnnounceMailCheck(2);
        QCOMPARE(window->tray()->tip(), QStringLiteral("ORVAN Mail - 5 new message(s)"));
        // Counted beforehand, so the zero announcement can be shown to add no tray call at all.
        const int before = static_cast<int>(calls.size());
        window->AnnounceMailCheck(0);  // new mail waits: the tip keeps the count
        QCOMPARE(calls.size(), before);
        QCOMPARE(window->tray()->tip(), QStringLiteral("ORVAN Mail - 5 new message(s)"));
    }

    void rightClickOpensTheTrayMenu() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QStringList calls;
        auto window = LoadWindow(calls);
        window->minimizeClick();
        emit window->tray()->notified(TrayEvent::RightButtonUp);
        QMenu* menu = window->trayMenu();
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (QAction* action : menu->actions()) texts << action->text();
        // "&&" in a caption stands for a literal ampersand, and "&R" marks the menu's keyboard
        // letter.
        QCOMPARE(texts, (QStringList{"&Restore", "Send&&Receive", "Exit"}));
        QCOMPARE(menu->defaultAction()->objectName(), QStringLiteral("mnuTrayRestore"));

        // The spy on the top bar's Get/Send button shows that the tray item works by clicking that
        // button, exactly once.
        QSignalSpy getSend(window->topBar()->button(ui::MainWindowTopBar::GetSend),
                           &ui::BarButton::clicked);
        menu->findChild<QAction*>("mnuTrayGetSend")->trigger();
        QCOMPARE(getSend.count(), 1);
        // The menu is closed first; restoring through its default item then takes the icon out of
        // the tray.
        menu->close();
        menu->defaultAction()->trigger();
        QVERIFY(window->isVisible());
        QVERIFY(!window->tray()->shown());
    }

    // With no notification area, minimize falls back to the task bar each time, the backend gets
    // no call, and the desktop notice about it appears only on the first try.
    void withoutNotificationAreaMinimizeUsesTheTaskBar() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QStringList calls;
        auto window = LoadWindow(calls, false);
        window->minimizeClick();
        QVERIFY(window->isMinimized());
        window->showNormal();
        window->minimizeClick();
        QVERIFY(!window->tray()->shown());
        QVERIFY(calls.isEmpty());
        QCOMPARE(desk.notices.size(), std::size_t{1});  // said once
        QVERIFY(desk.notices[0].find("no notification area") != std::string::npos);
    }

    void minimizeToTrayOffUsesTheTaskBar() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QStringList calls;
        auto window = LoadWindow(calls);
        // Switched off after loading, so the window reads this setting when minimize is clicked,
        // not when it loads.
        Program().minimizeToTray = false;
        window->minimizeClick();
        QVERIFY(window->isMinimized());
        QVERIFY(calls.isEmpty());
        QVERIFY(desk.notices.empty());
    }
};

QTEST_MAIN(MainWindowTrayTest)
#include "main_window_tray_test.moc"
