#include "app/program_start.h"

#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <functional>

#include "app/termination_signals.h"
#include "core/activity_log.h"
#include "core/command_line.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/program_files_log.h"
#include "core/secrets/password_protection.h"
#include "core/startup.h"
#include "ui/addressbook/address_book_entry_points.h"
#include "ui/desktop/desktop_registration.h"
#include "ui/desktop/single_instance.h"
#include "ui/desktop/web_engine_start.h"
#include "ui/main_window/main_window.h"
#include "ui/theme/theme_font.h"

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
    } catch (const StartupFailed&) {
        throw;
    } catch (const std::exception& e) {
        ProgramError error = ToProgramError(e);
        if (Program().logOn || error.number() >= kFirstSkippedError ||
            error.number() == kHandOverTimeout)
            return;
        desktop().SystemNotice(kCouldNotStart + std::to_string(error.number()) + ", description: " +
                               error.description() + ", line " + std::to_string(step));
        throw StartupFailed{};
    }
}

// Runs the steps in order; false when one of them ends the program.
bool RunStartupSteps(const std::vector<std::string>& args, int screenWidth) {
    bool goOn = true;
    StartupStep(3, [&] {
        if (CheckScreenWidth(screenWidth)) return;
        desktop().SystemNotice(kScreenTooSmall);
        goOn = false;
    });
    if (!goOn) return false;
    StartupStep(4, [&] { goOn = CheckWriteProtection(); });
    if (!goOn) return false;
    StartupStep(5, [] { ui::DisplayFontFamily(); });
    StartupStep(6, ReadStartupValues);
    StartupStep(7, [&] { goOn = CheckStartupPassword(); });
    if (!goOn) return false;
    StartupStep(8, [&] { Program().logOn = WantsActivityLog(args); });
    if (Program().logOn) {
        StartupStep(9, OpenActivityLog);
        StartupStep(9, LogProgramFiles);
    }
    StartupStep(10, ui::RegisterAsMailClient);
    StartupStep(11, ui::AskToBecomeStandard);
    StartupStep(13, ui::ConvertOldAddressBooks);
    StartupStep(14, MakeFolderFilesWritable);
    StartupStep(15, EmptyTrash);
    return true;
}

void CloseDown() {
    if (ActivityLogOpen()) CloseActivityLog();
}

}  // namespace

std::vector<std::string> CommandLineArguments(const std::vector<std::string>& args) {
    std::vector<std::string> converted;
    for (const std::string& arg : args) {
        const QUrl url(QString::fromStdString(arg));
        const bool localFile = StartsWithNoCase(arg, "file:") && url.isLocalFile();
        converted.push_back(localFile ? url.toLocalFile().toStdString() : arg);
    }
    return converted;
}

bool HandOverToRunningCopy(const std::vector<std::string>& args) {
    return ui::SingleInstance::HandOver(QByteArray::fromStdString(HandOverText(args)));
}

bool PrepareStart(const std::vector<std::string>& args, int screenWidth) {
    CallStack();
    try {
        return RunStartupSteps(args, screenWidth);
    } catch (const StartupFailed&) {
        return false;
    }
}

int RunProgram(const std::vector<std::string>& args) {
    QScreen* screen = QApplication::primaryScreen();
    if (!PrepareStart(args, screen ? screen->geometry().width() : 0)) return 1;
    // Before the first window: the engine's switches count only before its first page.
    ui::StartWebEngine();
    ui::SingleInstance channel;
    // Without the channel the program still runs; later starts then open copies of their own.
    channel.listen();
    ui::MainWindow window;
    QObject::connect(
        &channel, &ui::SingleInstance::received, &window,
        [&window](const QByteArray& text) { window.receiveHandOver(text.toStdString()); });
    // The shutdown has asked every window already; the program ends without asking again,
    // also when it ran before the event loop started (a close during the entry animation).
    bool ended = false;
    QObject::connect(&window, &ui::MainWindow::shutDown, qApp, [&ended] {
        ended = true;
        QCoreApplication::exit(0);
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, CloseDown);
    // Ended by the desktop: the same as closing the window by the system.
    TerminationSignals ending;
    QObject::connect(&ending, &TerminationSignals::requested, &window, &QWidget::close);
    window.load(args);
    return ended ? 0 : QApplication::exec();
}

}  // namespace orv::app
