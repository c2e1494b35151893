// The start-up sequence before the main window, with the scripted desktop answering: the
// screen width, the write-protection question, the registration and its questions.
#include "app/program_start.h"

#include <sys/stat.h>

#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "core/activity_log.h"
#include "core/command_line.h"
#include "core/paths.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/startup.h"
#include "store/folder_files.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/desktop/desktop_registration.h"

using namespace orv;

class ProgramStartTest : public QObject {
    Q_OBJECT

  private:
    // The desktop entry goes to the test's own data home.
    static void UseTestDataHome(const test::TempHome& home) {
        setenv("XDG_DATA_HOME", home.file("xdg").c_str(), 1);
    }

  private slots:
    void localFileUrlsOfTheDesktopBecomePaths() {
        test::TempHome home;
        const std::string path = home.file("M\xc3\xbcller's mail.eml");
        test::TempHome::WriteFile(path, "Subject: Hello\r\n\r\nText\r\n");
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
        const std::vector<std::string> args =
            app::CommandLineArguments({url.toString(QUrl::FullyEncoded).toStdString(),
                                       "mailto:ann@example.org", "/log", path});
        QCOMPARE(args, (std::vector<std::string>{path, "mailto:ann@example.org", "/log", path}));
        QCOMPARE(ClassifyCommand(args[0]), CommandKind::OpenFile);
    }

    void narrowScreenRefusesAndEightHundredPixelsStart() {
        test::TempHome home;
        UseTestDataHome(home);
        test::ScriptedDesktop desk;
        WriteSetting(setting::kCheckStandard.name, "0");
        QVERIFY(!app::PrepareStart({}, 799));
        QCOMPARE(desk.notices, std::vector<std::string>{kScreenTooSmall});
        QVERIFY(app::PrepareStart({}, 800));
        QCOMPARE(desk.notices.size(), std::size_t(1));
        QCOMPARE(Program().screenScale, 1.0);
    }

    void writeProtectionIgnoreIsRememberedAndExitEnds() {
        test::TempHome home;
        UseTestDataHome(home);
        test::ScriptedDesktop desk;
        WriteSetting(setting::kCheckStandard.name, "0");
        // A folder in the probe file's place makes the probe fail, even for root.
        QCOMPARE(mkdir(home.file(kWriteProbeFile).c_str(), 0700), 0);
        desk.boxAnswers = {"1;"};
        QVERIFY(!app::PrepareStart({}, 1024));
        QCOMPARE(desk.boxes.at(0).title, std::string("Write-protected drive?"));
        desk.boxAnswers = {"2;"};
        QVERIFY(app::PrepareStart({}, 1024));
        QCOMPARE(Setting(setting::kWriteProtectedWarning.name), std::string("1"));
        QVERIFY(app::PrepareStart({}, 1024));
        QCOMPARE(desk.boxes.size(), std::size_t(2));
    }

    // A data folder of its own (ORVAN_MAIL_HOME, as every test has) leaves the desktop's mail
    // client registration alone.
    void checkStandardZeroAsksNothingAndASeparateHomeWritesNoEntry() {
        test::TempHome home;
        UseTestDataHome(home);
        test::ScriptedDesktop desk;
        WriteSetting(setting::kCheckStandard.name, "0");
        test::TempHome::WriteFile(IndexPath("Trash"), std::string(614, '\0'));
        QVERIFY(app::PrepareStart({"/LOG"}, 1280));
        QVERIFY(desk.boxes.empty());
        QVERIFY(Program().logOn);
        QVERIFY(!FileExists(ui::DesktopEntryPath()));
        QVERIFY(!FileExists(IndexPath("Trash")));
        QVERIFY(test::TempHome::ReadFile(home.file("log.txt")).rfind("File opened @ ", 0) == 0);
        CloseActivityLog();
        Program().logOn = false;
    }

    void desktopEntryQuotesTheProgramPath() {
        const std::string entry = ui::DesktopEntryText("/opt/my mail/$HOME/\"x\"/orvmail");
        // Quoted for the Exec rules, then every backslash doubled as a desktop entry string.
        QVERIFY(entry.find("Exec=\"/opt/my mail/\\\\$HOME/\\\\\"x\\\\\"/orvmail\" %u\n") !=
                std::string::npos);
        QVERIFY(entry.rfind("[Desktop Entry]\n", 0) == 0);
        // A literal percent sign would start a field code.
        QVERIFY(
            ui::DesktopEntryText("/opt/100%u/orvmail").find("Exec=\"/opt/100%%u/orvmail\" %u\n") !=
            std::string::npos);
    }
};

QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
