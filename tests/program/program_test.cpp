/*
 * Drives the built program and its desktop layer end to end. A second start must hand its command
 * line to the running copy over the single-instance channel and then exit. An error raised inside
 * a Procedure must open the error window and return the user's choice. A started copy must keep
 * running alone and carry out its whole shutdown on SIGTERM, and for root the first HTML message
 * must not end the program. Each test works in a fresh test::TempHome, and the process tests also
 * point the child's XDG data directory into it.
 */
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "core/error_convention.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/version.h"
#include "support/temp_home.h"
#include "ui/desktop/qt_desktop.h"
#include "ui/desktop/single_instance.h"
#include "ui/desktop/web_engine_start.h"
#include "ui/dialogs/error_window.h"

using namespace orv;

class ProgramTest : public QObject {
    Q_OBJECT

  private:
    // Starts a second copy of the program and returns what the running copy received.
    static QByteArray HandOver(const QStringList& args) {
        // The listener must be up before the second copy starts, and the spy must exist before
        // that too, so the handed-over line cannot arrive unobserved.
        ui::SingleInstance running;
        if (!running.listen()) return "listen failed";
        QSignalSpy spy(&running, &ui::SingleInstance::received);
        QProcess second;
        second.start(QStringLiteral(ORVMAIL_EXECUTABLE), args);
        // Failures come back as readable byte strings, so the caller's QCOMPARE prints what went
        // wrong instead of an empty value.
        if (!spy.wait(15000)) return "nothing received";
        if (!second.waitForFinished(15000) || second.exitCode() != 0)
            return "second copy did not end";
        // The first argument of the first received signal is the whole handed-over command line.
        return spy.at(0).at(0).toByteArray();
    }

    // True when a page process of the web engine runs below the process: one that the
    // engine's zygote (a QtWebEngineProcess itself) forked.
    static bool PageProcessRunsBelow(qint64 ancestor) {
        const auto parentOf = [](qint64 pid) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly)) return qint64(0);
            const QByteArray text = stat.readAll();
            // The command name in /proc/<pid>/stat sits in parentheses and may itself hold spaces
            // or ')', so parsing starts after the last ')'. For "123 (name) S 45 ..." that ')' is
            // at index 9, and +4 skips ") S " to land on "45", the parent id. An unreadable file
            // gives 0, which ends the upward walk below.
            return text.mid(text.lastIndexOf(')') + 4).split(' ').value(0).toLongLong();
        };
        const auto isEngine = [](qint64 pid) {
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
            return commandLine.open(QIODevice::ReadOnly) &&
                   commandLine.readAll().contains("QtWebEngineProcess");
        };
        // Directory names that are not numbers convert to 0 and drop out at the pid check.
        for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const qint64 pid = name.toLongLong();
            // Requiring the parent to be an engine process as well leaves out the zygote itself,
            // whose parent is the program, and counts only what the zygote forked.
            if (pid <= 1 || !isEngine(pid) || !isEngine(parentOf(pid))) continue;
            // Parents are walked until pid 1 or a vanished process (0), deciding whether the page
            // process descends from the given ancestor.
            for (qint64 up = pid; up > 1; up = parentOf(up))
                if (up == ancestor) return true;
        }
        return false;
    }

    static void SkipFirstStartQuestions() {
        WriteSetting(setting::kCheckStandard.name, "0");
        // The version key is the major number, a dot and the minor number padded to two digits.
        // For example, major 2 and minor 5 give "2.05", and minor 12 gives "2.12".
        WriteSetting(setting::kIntroduced.name + std::to_string(kVersionMajor) + "." +
                         (kVersionMinor < 10 ? "0" : "") + std::to_string(kVersionMinor),
                     "1");
    }

    static bool ChannelAnswers() {
        QLocalSocket probe;
        probe.connectToServer(ui::SingleInstance::ChannelName());
        // The channel is local, so a short timeout is enough; callers that wait for a start poll
        // this repeatedly.
        return probe.waitForConnected(200);
    }

  private slots:
    void secondStartHandsOverItsCommandLineAndEnds() {
        test::TempHome home;
        // With no arguments the running copy receives "#top#". Arguments are joined by spaces, and
        // one holding a space is wrapped in double quotes.
        QCOMPARE(HandOver({}), QByteArray("#top#"));
        QCOMPARE(HandOver({"mailto:a@b.example?subject=Hi%20there", "/tmp/a b.eml"}),
                 QByteArray("mailto:a@b.example?subject=Hi%20there \"/tmp/a b.eml\""));
    }

    void errorWindowShowsTheErrorAndReturnsTheChoice() {
        test::TempHome home;
        ui::QtDesktop desk;
        SetProgInfo("orvmail  V1.0.1");
        std::string result;
        // The single shot fires only once an event loop runs. Here that loop is the modal one the
        // error window opens while proc.run is still on the stack, so these checks see the open
        // window.
        QTimer::singleShot(0, [] {
            auto* window = qobject_cast<ui::ErrorWindow*>(QApplication::activeModalWidget());
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("An unexpected error occured"));
            QCOMPARE(window->findChild<QLabel*>("value0")->text(),
                     QStringLiteral("75 (Path/File access error)"));
            QCOMPARE(window->findChild<QLabel*>("value1")->text(),
                     QStringLiteral("program_test.cpp"));
            QCOMPARE(window->findChild<QLabel*>("lblProgInfo")->text(),
                     QStringLiteral("orvmail  V1.0.1"));
            // The first call-stack entry names this test method, so renaming the method means
            // changing the expected text with it.
            QVERIFY(window->callStackList()->item(0)->text().startsWith(
                "[program_test.cpp] void "
                "ProgramTest::errorWindowShowsTheErrorAndReturnsTheChoice()"));
            QVERIFY(window->choiceButton(ErrorChoice::EndProgram)->isHidden());
            QTest::keyClick(window, Qt::Key_Escape);  // no way out but a choice
            QVERIFY(window->isVisible());
            // Choosing ExitProcedure abandons the procedure, so the third step never runs and
            // result stays "before".
            window->choiceButton(ErrorChoice::ExitProcedure)->click();
        });
        Procedure proc;
        proc.run([&] {
            proc.step([&] { result = "before"; });
            proc.step([] { throw ErrorFromErrno(EACCES); });
            proc.step([&] { result = "after"; });
        });
        QCOMPARE(result, std::string("before"));
        // The same error is also written to the automatic log, tagged with this file's name.
        QVERIFY(test::TempHome::ReadFile(AutomaticLogPath()).find("[program_test.cpp]") !=
                std::string::npos);
    }

    void programRunsAsTheOnlyCopyAndShutsDownWhenTheDesktopEndsIt() {
        test::TempHome home;
        // No questions at start: the desktop's handlers stay as they are, no welcome.
        SkipFirstStartQuestions();
        // A Trash.idx of zero bytes is planted before the start; the check after the channel
        // answers expects the started program to have removed it.
        test::TempHome::WriteFile(home.file("Trash.idx"), std::string(614, '\0'));
        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home.file("xdg")));
        first.setProcessEnvironment(environment);
        first.start(QStringLiteral(ORVMAIL_EXECUTABLE), {"/log"});
        QVERIFY(first.waitForStarted());
        // The channel answering shows that the first copy holds the single-instance role; QTRY
        // polls for up to 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ChannelAnswers(), 15000);
        QVERIFY(!QFile::exists(QString::fromStdString(home.file("Trash.idx"))));
        // Later starts hand over their command lines and end at once; the running copy
        // comes to the front and opens a handed-over message file.
        const QString message = QStringLiteral(ORV_FIXTURES_DIR "/main_window/opened.eml");
        // Both later starts must exit with code 0, while the first copy keeps the channel and
        // keeps running.
        QCOMPARE(QProcess::execute(QStringLiteral(ORVMAIL_EXECUTABLE), {}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral(ORVMAIL_EXECUTABLE), {message}), 0);
        QVERIFY(ChannelAnswers());
        QCOMPARE(first.state(), QProcess::Running);
        // The file is planted again so that the removal seen after termination belongs to the
        // shutdown, not to the start.
        test::TempHome::WriteFile(home.file("Trash.idx"), std::string(614, '\0'));
        // Ended by the desktop, the program runs its whole shutdown.
        first.terminate();
        // terminate sends SIGTERM. A normal exit status means the program caught the signal and
        // returned through its own shutdown, rather than being killed by it.
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFile::exists(QString::fromStdString(home.file("Trash.idx"))));
        const std::string log = test::TempHome::ReadFile(home.file("log.txt"));
        QVERIFY(log.rfind("File opened @ ", 0) == 0);
        QVERIFY(log.find("File closed @ ") != std::string::npos);
        // The child wrote its settings in its own process; dropping the cached registry makes
        // Setting read what the child stored.
        ResetRegistryCache();
        QCOMPARE(Setting(setting::kSortKey.name), std::string("3"));
    }

    // Run by root, the web engine refuses to start inside its sandbox and would end the
    // program at its first HTML message: the program itself starts it without the sandbox
    // (nothing in its environment asks for that) and says so once in the activity log.
    void asRootTheFirstHtmlMessageLeavesTheProgramRunning() {
        if (geteuid() != 0) QSKIP("the web engine refuses its sandbox only to root");
        test::TempHome home;
        SkipFirstStartQuestions();
        const std::string message = home.file("page.eml");
        test::TempHome::WriteFile(message,
                                  "From: a@example.org\r\nSubject: A page\r\nContent-Type: "
                                  "text/html\r\n\r\n<p>Hello</p>\r\n");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removed so that only the program's own decision can switch the sandbox off.
        environment.remove("QTWEBENGINE_DISABLE_SANDBOX");
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home.file("xdg")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ORVMAIL_EXECUTABLE),
                      {"/log", QString::fromStdString(message)});
        QVERIFY(program.waitForStarted());
        // The wait ends either when a page process has appeared or when the program has exited.
        // The QCOMPARE below tells these apart, so an early exit does not run into the 60-second
        // timeout.
        QTRY_VERIFY_WITH_TIMEOUT(
            PageProcessRunsBelow(program.processId()) || program.state() != QProcess::Running,
            60000);
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(15000));
        const std::string log = test::TempHome::ReadFile(home.file("log.txt"));
        const std::size_t first = log.find(ui::kNoSandboxLogLine);
        QVERIFY(first != std::string::npos);
        // Searching again from just past the first hit must find nothing, so the line appears
        // exactly once.
        QCOMPARE(log.find(ui::kNoSandboxLogLine, first + 1), std::string::npos);
    }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
