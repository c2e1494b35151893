// The main window's keys: a shortcut for each everyday command, a visible focus frame on the
// folder tree, the message list and the message text, and Tab between them.
#include <QShortcut>
#include <QTreeView>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/menus/command_keys.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

namespace orv::ui {

void MainWindow::buildShortcuts() {
    using namespace command_keys;
    const auto add = [this](const QKeySequence& keys, auto&& command) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, command);
    };
    add(kNewMessage, [this] { newMsgClick(); });
    add(kReply, [this] { runCommand("MsgReply"); });
    add(kReplyAll, [this] { runCommand("MsgReplyAll"); });
    add(kForward, [this] { runCommand("MsgForward"); });
    add(kGetSend, [this] { StartSendReceive(); });
    add(kSearch, [this] { searchForClick(); });
    add(kAddressBook, [this] { addressesClick(); });
    add(kPrint, [this] { runCommand("MsgPrint"); });
    add(kMarkUnread, [this] { markSelectedUnread(); });
    orderTabStops();
}

// Tab runs from the tree to the list and the message text, then through the bar buttons.
void MainWindow::orderTabStops() {
    QWidget* previous = folderPanel_->tree();
    const auto follow = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    follow(listPanel_->view());
    // The read-only text takes the focus from Tab too, so its text can be scrolled and copied.
    QWidget* text = messageFrame_->textBox()->focusProxy();
    text->setFocusPolicy(Qt::StrongFocus);
    follow(text);
    for (int i = 0; i < MainWindowTopBar::ButtonCount; ++i)
        follow(topBar_->button(MainWindowTopBar::Button(i)));
}

void MainWindow::markSelectedUnread() {
    if (listPanel_->currentRow() < 0) return ProgSound(sound::kRefused);
    for (int selected : listPanel_->selectedRows()) markRead(selected, 2);
    refreshShownNode();
}

}  // namespace orv::ui
