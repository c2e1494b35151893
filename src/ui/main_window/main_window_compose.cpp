// The main window's ways into the compose window: "New Msg", "mailto:" links from the command
// line, a later start or a message's text, and a waiting message opened again for editing.
#include <QPointer>
#include <QTimer>

#include "core/command_line.h"
#include "core/desktop.h"
#include "core/percent_decode.h"
#include "core/settings/setting_catalogue.h"
#include "core/sound_ids.h"
#include "ui/addressbook/address_book_entry_points.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/stored_draft.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/menus/send_receive_menu.h"
#include "ui/message_view/message_frame.h"
#include "ui/sendreceive/send_receive_launcher.h"

namespace orv::ui {

namespace {

constexpr double kComposeOutSpeed = 12;
constexpr double kComposeInSpeed = 20;
constexpr int kSettleMs = 1000;

// A message queued for the account goes out at once when the user wants it so: the run of
// that account's send order, with its window as for Get&Send. It starts once the compose
// window's Send has finished.
void SendAtOnceIfWanted(SendReceiveLauncher* launcher, const std::string& accountKey) {
    if (!ReadSetting(setting::kSendAtOnce)) return;
    QTimer::singleShot(0, launcher, [launcher, accountKey] {
        const KeepOrder send = SendOrdersOnly();
        const KeepOrder account = AccountOrdersOnly(accountKey);
        launcher->Request(sendreceive::RequestMode::All, false,
                          [send, account](const sendreceive::Order& order) {
                              return send(order) && account(order);
                          });
    });
}

// The compose windows open the address book beside themselves, hand the focus back to the
// folder tree when they have stored a message and send a queued one at once if wanted.
void ConnectComposeWindows(FolderPanel* folderPanel, SendReceiveLauncher* launcher) {
    ComposeHooks& hooks = ComposeWindowHooks();
    hooks.openAddressBook = [](ComposeWindow* window) {
        const QRect frame = window->frameGeometry();
        AddressBookOptions options;
        options.target = window;
        OpenAddressBook(window, options,
                        QRect(frame.right() + 1, frame.top(), frame.width() / 2, frame.height()));
    };
    hooks.messageStored = [panel = QPointer<FolderPanel>(folderPanel)] {
        if (panel) panel->tree()->setFocus();
    };
    hooks.messageQueued =
        [launcher = QPointer<SendReceiveLauncher>(launcher)](const std::string& accountKey) {
            if (launcher) SendAtOnceIfWanted(launcher, accountKey);
        };
}

}  // namespace

void MainWindow::NewMessage(const MailtoFields& fields, bool) {
    // A link names files only by the user's choice: "attach=" / "attachment=" are ignored, so
    // a link can never make the program pick up a local file.
    NewMessageArgs args;
    args.recipient = PercentDecode(fields.to, DoublePercent::OnePercent);
    args.subject = fields.subject;
    args.ccRecipient = fields.cc;
    args.bccRecipient = fields.bcc;
    args.body = fields.body;
    ConnectComposeWindows(folderPanel_, sendReceive_);
    ui::NewMessage(args);
}

ComposeWindow* MainWindow::composeWindowFor(const NewMessageArgs& args) {
    ConnectComposeWindows(folderPanel_, sendReceive_);
    return ui::NewMessage(args);
}

void MainWindow::newMsgClick() {
    if (busy_.busy() || animations_->animating()) return ProgSound(sound::kRefused);
    const auto busy = busy_.hold();
    if (msgFrameOpen_ && messageFrame_->isExpanded()) animations_->MsgFrameMin();
    animations_->GoOut(kComposeOutSpeed);
    ConnectComposeWindows(folderPanel_, sendReceive_);
    // The pauses handle events: the user may send or close the new window meanwhile.
    const QPointer<ComposeWindow> window(ui::NewMessage({}));
    MainWindowAnimations::settle(kSettleMs);
    animations_->ComeIn(kComposeInSpeed);
    if (window) window->activateWindow();
}

void MainWindow::editMessage(int number, const std::string& folder) {
    ConnectComposeWindows(folderPanel_, sendReceive_);
    ui::NewMessage({}, MakeEditTag(number, folder));
}

}  // namespace orv::ui
