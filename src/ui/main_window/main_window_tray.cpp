// The main window in the notification area: Minimize puts it there, a click on the icon or
// its balloon brings it back, the tray menu offers restore, a send/receive run and exit, and
// the end of a run announces new mail at the icon.
#include <QCursor>
#include <QDateTime>
#include <QLocale>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/menus/themed_menu.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/list_icons.h"

namespace orv::ui {
namespace {

const QString kTrayTip = QStringLiteral("ORVAN Mail");
// Shown through NoticeOnce when minimizing finds no notification area.
const std::string kNoNotificationArea =
    "The desktop has no notification area, so ORVAN Mail is minimized to the task bar.";

}  // namespace

void MainWindow::buildTrayMenu() {
    // Every icon event goes to trayNotified, which opens this menu on right-button-up.
    connect(tray_, &TrayIcon::notified, this, &MainWindow::trayNotified);
    trayMenu_ = new ThemedMenu(QStringLiteral("mnuTray"), QStringLiteral("SysTray"), this);
    QAction* restore =
        trayMenu_->addItem(QStringLiteral("mnuTrayRestore"), QStringLiteral("&Restore"));
    // Restore takes the same path as a left click on the icon, and as the default action it is the
    // menu's preselected item.
    connect(restore, &QAction::triggered, this, [this] { trayNotified(TrayEvent::LeftButtonUp); });
    trayMenu_->setDefaultAction(restore);
    // "&&" shows a literal ampersand in the menu text. The item emits the GetSend button's clicked
    // signal, so it runs exactly what a click on that button runs.
    connect(trayMenu_->addItem(QStringLiteral("mnuTrayGetSend"), QStringLiteral("Send&&Receive")),
            &QAction::triggered, this,
            [this] { emit topBar_->button(MainWindowTopBar::GetSend)->clicked(); });
    connect(trayMenu_->addItem(QStringLiteral("mnuExit"), QStringLiteral("Exit")),
            &QAction::triggered, this, &MainWindow::exitClick);
}

// Refused while animating. The window is always minimized first; it goes into the notification
// area only when minimizeToTray is set and an area exists, otherwise it stays on the task bar.
void MainWindow::minimizeClick() {
    if (animations_->animating()) return ProgSound(sound::kRefused);
    ProgSound(sound::kWorkDone);
    showMinimized();
    if (!Program().minimizeToTray) return;
    if (!tray_->available()) return NoticeOnce(kNoNotificationArea);
    // The new-mail count starts from zero each time the icon is added.
    newMailArrived_ = 0;
    tray_->TrayAdd(ListImage("OrvMail"), kTrayTip);
    hide();
}

void MainWindow::trayNotified(TrayEvent event) {
    // Right-button-up opens the menu with Restore preselected; any other event restores the
    // window.
    if (event == TrayEvent::RightButtonUp) {
        trayMenu_->popupAt(QCursor::pos(), trayMenu_->item(QStringLiteral("mnuTrayRestore")));
        return;
    }
    restoreFromTray();
}

void MainWindow::restoreFromTray() {
    showNormal();
    raise();
    activateWindow();
    // Restoring clears the new-mail count and removes the icon, and a running send/receive window
    // comes up along with the main window.
    newMailArrived_ = 0;
    tray_->TrayRemove();
    if (SendReceiveWindow* run = sendReceive_->window()) {
        run->raise();
        run->activateWindow();
    }
}

bool MainWindow::AnnounceMailCheck(int newMessages) {
    // Nothing is announced, and false returned, while the window is visible or no icon is shown.
    if (isVisible() || !tray_->shown()) return false;
    if (newMessages < 1) {
        // The "last mail check" tip is written only while no new mail is counted, so an earlier "n
        // new message(s)" tip is not overwritten by an empty run.
        if (newMailArrived_ == 0) {
            const QLocale locale;
            const QDateTime now = QDateTime::currentDateTime();
            tray_->TraySetTip(QStringLiteral("ORVAN Mail - last mail check: ") +
                              locale.toString(now.date(), QLocale::ShortFormat) + QChar(' ') +
                              locale.toString(now.time(), QLocale::ShortFormat));
            tray_->TrayUpdate();
        }
        return true;
    }
    // Counts accumulate until restore: runs bringing 2 and then 3 messages give " 5", so the tip
    // reads "ORVAN Mail - 5 new message(s)".
    newMailArrived_ += newMessages;
    // The leading space lets the same piece fit both the tip and the balloon text.
    const QString count = QChar(' ') + QString::number(newMailArrived_);
    tray_->TraySetIcon(ListImage("MsgUnread"));
    tray_->TraySetTip(QStringLiteral("ORVAN Mail -") + count + QStringLiteral(" new message(s)"));
    tray_->TrayUpdate();
    tray_->TrayBalloon(QStringLiteral("New mail"),
                       QStringLiteral("You have") + count + QStringLiteral(" new message(s)."), 0,
                       5000);
    return true;
}

}  // namespace orv::ui
