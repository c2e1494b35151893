/*
 * Implements the desktop services with Qt dialogs. Each instance registers itself through
 * InstallDesktop for its whole lifetime and starts the clock that tick reads. The sound calls do
 * nothing, and incoming text passes through FromCp1252.
 */
#include "ui/qt_desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QNetworkInformation>

#include "ui/err_ptnr.h"
#include "ui/qt_text.h"

namespace orv::ui {

QtDesktop::QtDesktop() {
    clock_.start();
    InstallDesktop(this);
}

QtDesktop::~QtDesktop() { InstallDesktop(nullptr); }

std::string QtDesktop::OrvMsgBox(const std::string& prompt, const std::string& buttons,
                                 const std::string& title, ExtraControl, const std::string&) {
    QMessageBox box(QMessageBox::NoIcon, FromCp1252(title), FromCp1252(prompt));
    // Each ";"-separated caption becomes one button.
    const QStringList captions = FromCp1252(buttons).split(';');
    for (const QString& caption : captions) box.addButton(caption, QMessageBox::AcceptRole);
    box.exec();
    // The answer is the pressed button's one-based position in the box's button list, followed by
    // ";": with buttons "Yes;No", No gives "2;", and closing the box without a button gives "1;".
    int pressed = box.buttons().indexOf(box.clickedButton());
    return std::to_string(pressed < 0 ? 1 : pressed + 1) + ";";
}

void QtDesktop::ProgSound(const std::string&, bool) {}

void QtDesktop::ProgLoopSound(const std::string&) {}

ErrorChoice QtDesktop::ShowErrorWindow(const ErrorReport& report) {
    ErrPtnr window(report);
    return window.ask();
}

void QtDesktop::SystemNotice(const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("ORVAN Mail"), FromCp1252(text));
}

bool QtDesktop::SystemQuestion(const std::string& text) {
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("ORVAN Mail"),
                                 FromCp1252(text)) == QMessageBox::Yes;
}

// Processes pending events for at most 50 ms per call.
void QtDesktop::yield() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

std::int64_t QtDesktop::tick() { return clock_.elapsed(); }

bool QtDesktop::NetworkOnline() {
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    auto reachability = QNetworkInformation::instance()->reachability();
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

}  // namespace orv::ui
