// The ORVAN Mail program.
#include <QApplication>
#include <clocale>

#include "app/program_start.h"
#include "core/startup.h"
#include "ui/desktop/qt_desktop.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args =
        orv::app::CommandLineArguments(std::vector<std::string>(argv + 1, argv + argc));
    orv::AddToMutex("ORVAN Mail");
    {
        // A later start only hands its command line over; it needs no display for that.
        QCoreApplication handOver(argc, argv);
        if (orv::app::HandOverToRunningCopy(args)) return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVAN Mail"));
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "");
    orv::ui::QtDesktop desktop;
    return orv::app::RunProgram(args);
}
