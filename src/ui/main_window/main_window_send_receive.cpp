// The main window's side of send/receive runs: the download button, the requests of the
// command line and the start-up, the periodic timer, and the announcement of a run's end in
// the notification area. The folder tree and the message list need no refresh afterwards:
// the store reports every message a run adds or removes as it commits them.
#include <QGuiApplication>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {

using sendreceive::RequestMode;

void MainWindow::buildSendReceive() {
    sendReceive_ = new SendReceiveLauncher(this);
    connect(topBar_->button(MainWindowTopBar::GetSend), &BarButton::clicked, this,
            &MainWindow::downloadClick);
    connect(sendReceive_, &SendReceiveLauncher::runFinished, this,
            [this](int newMail) { AnnounceMailCheck(newMail); });
    // Restored from the notification area, the window brings a run's window along.
    connect(tray_, &TrayIcon::notified, this, [this](TrayEvent event) {
        if (event != TrayEvent::RightButtonUp && sendReceive_->window())
            sendReceive_->window()->BringToFront();
    });
}

void MainWindow::downloadClick() {
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    sendReceive_->Request(RequestMode::Click, shift);
}

// "/getmail" on the command line, as a left click on the download button.
void MainWindow::StartSendReceive() {
    sendReceive_->Request(RequestMode::Click, false);
}

// "CheckAtStart": a run at every start, hidden as the periodic runs are.
void MainWindow::checkMailAtStart() {
    if (!ReadSetting(setting::kCheckAtStart)) return;
    sendReceive_->Request(RequestMode::Click, ReadSetting(setting::kCFNMHideWindow));
}

}  // namespace orv::ui
