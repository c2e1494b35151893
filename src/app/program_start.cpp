#include "app/program_start.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <functional>

#include "core/activity_log.h"
#include "core/command_line.h"
#include "core/error_convention.h"
#include "core/startup.h"
#include "ui/qt_text.h"
#include "ui/single_instance.h"

namespace orv::app {

namespace {

const char* const kCouldNotStart =
    "Couldn't start; this can be caused by two reasons:\r\n"
    "1) You run the program from a CD-ROM or any other write-protected drive. Please copy it onto "
    "your harddisk.\r\n"
    "2) You havn't installed the runtime files. Do that first.\r\n"
    "Error code: ";

// Errors numbered from 1000 on come from the program's own checks and are not fatal here.
constexpr long kFirstSkippedError = 1000;
// A time-out of the hand-over conversation.
constexpr long kHandOverTimeout = 286;

class StartupFailed {};

// Runs one start-up step with the start-up error handling: skipped silently while the
// activity log is on, skipped for the program's own errors, else the program cannot start.
void StartupStep(int step, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ProgramError error = ToProgramError(e);
        if (Program().logOn || error.number() >= kFirstSkippedError || error.number() == kHandOverTimeout)
            return;
        QMessageBox::critical(nullptr, QStringLiteral("ORVAN Mail"),
                              ui::FromCp1252(kCouldNotStart + std::to_string(error.number()) +
                                             ", description: " + error.description() + ", line " +
                                             std::to_string(step)));
        throw StartupFailed{};
    }
}

// What a handed-over command does while the program has no main window to act in.
class ReportingHandler : public CommandHandler {
public:
    void NewMessage(const MailtoFields& f, bool) override { Report("new message to " + f.to); }
    void StartSendReceive() override { Report("send and receive"); }
    void MinimizeWindow() override { Report("minimize"); }
    void BackupAll(const std::string& directory) override { Report("back up to " + directory); }
    void OpenMessageFile(const std::string& path) override { Report("open " + path); }

private:
    static void Report(const std::string& what) {
        std::fprintf(stderr, "orvmail: %s (no main window yet)\n", what.c_str());
    }
};

void ShutDown() {
    Procedure::quietly(EmptyTrash);
    CloseActivityLog();
}

}  // namespace

bool HandOverToRunningCopy(const std::vector<std::string>& args) {
    return ui::SingleInstance::HandOver(QByteArray::fromStdString(HandOverText(args)));
}

int RunProgram(const std::vector<std::string>& args) {
    CallStack("[mdlOrvMail] Sub Main()");
    ui::SingleInstance channel;
    ReportingHandler handler;
    try {
        StartupStep(10, [] {
            QScreen* screen = QApplication::primaryScreen();
            if (screen && !CheckScreenWidth(screen->geometry().width())) {
                QMessageBox::critical(nullptr, QStringLiteral("ORVAN Mail"),
                                      QString::fromLatin1(kScreenTooSmall.c_str()));
                throw StartupFailed{};
            }
        });
        bool goOn = true;
        StartupStep(20, [&] { goOn = CheckWriteProtection(); });
        if (!goOn) return 0;
        StartupStep(30, ReadStartupValues);
        Program().logOn = WantsActivityLog(args);
        if (Program().logOn) StartupStep(40, OpenActivityLog);
        StartupStep(50, MakeFolderFilesWritable);
        StartupStep(60, EmptyTrash);
        StartupStep(70, [&] {
            if (!channel.listen()) throw ProgramError(kHandOverTimeout, "Channel in use");
        });
    } catch (const StartupFailed&) {
        return 1;
    }
    QObject::connect(&channel, &ui::SingleInstance::received, [&handler](const QByteArray& text) {
        std::string command = text.toStdString();
        if (command != kBringToTop) ExecCommand(command, false, handler);
    });
    for (const std::string& token : args) ExecCommand(token, true, handler);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, ShutDown);
    return QApplication::exec();
}

}  // namespace orv::app
