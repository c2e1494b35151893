/*
 * The Qt implementation of the program's desktop services. Construction starts the tick clock and
 * installs the object through InstallDesktop, and destruction removes it again. Sounds are
 * forwarded to DesktopSounds, and message and error windows to the dialog code. Notices,
 * questions, event yielding and the network check map to Qt calls.
 */
#include "ui/desktop/qt_desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QUrl>

#include "ui/desktop/qt_sound_player.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/error_window.h"
#include "ui/dialogs/message_box.h"

namespace orv::ui {

QtDesktop::QtDesktop() {
    clock_.start();
    // The clock starts before installation, so tick counts from the moment the desktop became
    // available.
    InstallDesktop(this);
}

QtDesktop::~QtDesktop() {
    InstallDesktop(nullptr);
}

std::string QtDesktop::OrvMsgBox(const std::string& prompt, const std::string& buttons,
                                 const std::string& title, ExtraControl extra,
                                 const std::string& extraText) {
    return ShowOrvMsgBox(prompt, buttons, title, extra, extraText);
}

void QtDesktop::ProgSound(const std::string& id, bool synchron) {
    DesktopSounds().ProgSound(id, synchron);
}

void QtDesktop::PlaySoundFile(const std::string& path) {
    DesktopSounds().PlayFile(path);
}

// Only web addresses go to the browser: the system's open action would run or open anything
// else it is given.
void QtDesktop::OpenWebPage(const std::string& url) {
    const QUrl page(FromUtf8(url));
    // Any other scheme, file and mailto included, is ignored without notice.
    if (page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(page);
}

void QtDesktop::ProgLoopSound(const std::string& id) {
    DesktopSounds().ProgLoopSound(id);
}

ErrorChoice QtDesktop::ShowErrorWindow(const ErrorReport& report) {
    return ShowErrorInTurn(report);
}

void QtDesktop::SystemNotice(const std::string& text) {
    // The box is parented to the active window, which may be null, in which case the box has no
    // parent.
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("ORVAN Mail"),
                             FromUtf8(text));
}

bool QtDesktop::SystemQuestion(const std::string& text) {
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("ORVAN Mail"),
                                 FromUtf8(text)) == QMessageBox::Yes;
}

void QtDesktop::StatusNotice(const std::string& text) {
    // An empty text pops one override cursor, and each non-empty text pushes one. Qt stacks these
    // cursors, so notices must come in pairs.
    if (text.empty()) {
        QApplication::restoreOverrideCursor();
    } else {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

void QtDesktop::yield() {
    // Runs pending events for at most 50 ms per call.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

std::int64_t QtDesktop::tick() {
    // Milliseconds since construction.
    return clock_.elapsed();
}

bool QtDesktop::NetworkOnline() {
    // Without a backend for reachability, the network counts as online.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    auto reachability = QNetworkInformation::instance()->reachability();
    // Unknown, local and site reachability also count as online; only Disconnected gives false.
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

}  // namespace orv::ui
