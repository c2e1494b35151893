// The ORVAN Mail program.
#include <QApplication>
#include <clocale>

#include "app/program_start.h"
#include "core/secrets/keyring_store.h"
#include "core/startup.h"
#include "ui/desktop/qt_desktop.h"
#include "ui/desktop/widget_geometry_dump.h"
#include "ui/desktop/work_area_keeper.h"
#include "ui/settings/qt_keyring.h"
#include "ui/theme/program_icon.h"
#include "ui/theme/theme_widgets.h"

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
    // Ties the windows to the desktop entry, and gives them the program's icon where the
    // desktop does not look it up through the entry.
    QApplication::setDesktopFileName(QStringLiteral("orvan-mail"));
    QApplication::setWindowIcon(orv::ui::ProgramIcon());
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "");
    orv::ui::UseThemePaletteEverywhere();
    orv::ui::QtDesktop desktop;
    orv::ui::WorkAreaKeeper workArea;
    app.installEventFilter(&workArea);
    orv::ui::StartWidgetGeometryDump();
    // Account passwords live in the desktop's keyring when one runs, else in the key file.
    orv::ui::QtKeyring keyring;
    orv::InstallKeyring(&keyring);
    orv::SettlePasswordHome();
    const int result = orv::app::RunProgram(args);
    orv::InstallKeyring(nullptr);
    return result;
}
