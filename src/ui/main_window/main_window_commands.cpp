// The command words of the main window's hidden command box, each with what it does, in one
// table: the words other windows send, the message menu's items and the exit word of the
// start-up password. "oPEN:" + a path opens that message file.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/desktop.h"
#include "core/secrets/password_protection.h"
#include "core/sound_ids.h"
#include "message/mail_addresses.h"
#include "ui/addressbook/address_book_entry_points.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/message_list_panel.h"

namespace orv::ui {
namespace {

// Stripped before the rest is passed on: "oPEN:mail.eml" opens "mail.eml".
constexpr std::string_view kOpenFilePrefix = "oPEN:";

}  // namespace

void MainWindow::runCommand(const std::string& command) {
    using Handler = void (*)(MainWindow&);
    // Built once; a lookup is an exact, case-sensitive match against the first element, and the
    // first matching entry wins.
    static const std::pair<std::string_view, Handler> kCommands[] = {
        {"RefreshTreeview", [](MainWindow& w) { w.showFolder(w.folderPanel_->selectedKey()); }},
        {"RefreshListview", [](MainWindow& w) { w.listItemClick(); }},
        {"ShowSource",
         [](MainWindow& w) {
             // Opens the frame first only when it is closed and a row is selected; showSource runs
             // in every case.
             if (!w.msgFrameOpen_ && w.listPanel_->currentRow() >= 0) w.openMsgFrame();
             w.showSource();
         }},
        {"MsgProps", [](MainWindow& w) { w.messageProperties(); }},
        {"MsgDelete", [](MainWindow& w) { w.deleteMessageClick(); }},
        {"MsgOpen",
         [](MainWindow& w) {
             // With the frame open and a row selected the frame is expanded; otherwise the frame
             // button's click runs.
             if (w.msgFrameOpen_ && w.listPanel_->currentRow() >= 0) return w.expandClick();
             w.frameButtonClick();
         }},
        {"MsgEdit", [](MainWindow& w) { w.listDoubleClick(); }},
        {"MsgMark", [](MainWindow& w) { w.markButtonClick(); }},
        {"CtrlKeyUp", [](MainWindow& w) { w.previousClick(); }},
        {"CtrlKeyDown", [](MainWindow& w) { w.nextClick(); }},
        {"MsgPrint",
         [](MainWindow& w) {
             // Printing, replying and forwarding run only when selectedMessageInFrame has loaded a
             // selected message into the frame.
             if (w.selectedMessageInFrame()) w.printClick();
         }},
        {"MsgReply",
         [](MainWindow& w) {
             if (w.selectedMessageInFrame()) w.replyToMessage(false);
         }},
        {"MsgReplyAll",
         [](MainWindow& w) {
             if (w.selectedMessageInFrame()) w.replyToMessage(true);
         }},
        {"MsgForward",
         [](MainWindow& w) {
             if (w.selectedMessageInFrame()) w.forwardMessage(true);
         }},
        {"MsgForwardWOQuote",
         [](MainWindow& w) {
             if (w.selectedMessageInFrame()) w.forwardMessage(false);
         }},
        {"MsgAddAuthorToAB", [](MainWindow& w) { w.addSelectedAuthorToAddressBook(); }},
        {kExitCommand, [](MainWindow& w) { w.exitClick(); }},
    };
    // Stays true only while the handler runs, so code reached from it can tell the call came from
    // a command word.
    commandMode_ = true;
    const auto* entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const auto& known) { return known.first == command; });
    if (entry != std::end(kCommands)) {
        entry->second(*this);
    } else if (command.starts_with(kOpenFilePrefix)) {
        OpenMessageFile(command.substr(kOpenFilePrefix.size()));
    }
    commandMode_ = false;
}

// Answering and printing work on the message shown in the frame: the selected one, loaded
// into the frame first.
bool MainWindow::selectedMessageInFrame() {
    // With no selected row this refuses with a sound and returns false, so the caller does
    // nothing.
    if (listPanel_->currentRow() < 0) {
        ProgSound(sound::kRefused);
        return false;
    }
    // An open frame is reloaded with the selected message; a closed one is opened.
    if (msgFrameOpen_) {
        showSelectedMessage();
    } else {
        openMsgFrame();
    }
    return true;
}

void MainWindow::addSelectedAuthorToAddressBook() {
    // ProgSound returns void, so this both refuses and leaves the method.
    if (listPanel_->currentRow() < 0) return ProgSound(sound::kRefused);
    // Loads the selected message into display_ first, so currMail is the message the user picked.
    showSelectedMessage();
    const std::string& from = display_.currMail.From;
    const std::vector<std::string> addresses = GetMailAdresses(from, true);
    // Only the first parsed address is passed on, or an empty string when none is found.
    AddAuthorToAddressBook(GetRealName(from), addresses.empty() ? "" : addresses.front());
}

}  // namespace orv::ui
