// The main window's reading side: choosing a message in the list, showing it in the message
// frame, marking it read, sorting, deleting, and the frame's buttons and links.
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTreeView>
#include <QUrl>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "display/display_settings.h"
#include "display/link_marks.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_tree.h"
#include "store/message_props.h"
#include "store/message_store.h"
#include "store/standard_folders.h"
#include "ui/desktop/qt_text.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/mark_read_timer.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {
// The row must be a valid row of the list model; the number is the one stored in that row's item.
int MainWindow::messageNumber(int row) const {
    return listPanel_->model()->item(row).number;
}

std::string MainWindow::messageSource(int row) const {
    const MessageListItem& item = listPanel_->model()->item(row);
    SaveMail record;
    // Only Start and Length are set on the record: the message's place in the data file, as the
    // list item holds it.
    record.setNumber(field::Start, item.start);
    record.setNumber(field::Length, item.length);
    std::string source;
    // A record pointing outside the data file is reported as damage, naming the message, and
    // the message shows as an empty text.
    Procedure proc;
    proc.run([&] {
        proc.step([&] { source = ReadMessageSource(shownFolder(), messageNumber(row), record); });
    });
    return source;
}

void MainWindow::updateNavigation(int row) {
    const int count = listPanel_->itemCount();
    // Next is enabled only below the last row, for example rows 0 to 3 of 5; row -1 disables both
    // buttons.
    messageFrame_->nextButton()->setCaptionEnabled(row >= 0 && row < count - 1);
    messageFrame_->previousButton()->setCaptionEnabled(row > 0);
}

void MainWindow::listItemClick() {
    const int row = listPanel_->currentRow();
    // With no current row, an open frame is closed and the mark button is disabled, so it cannot
    // act on nothing.
    if (row < 0) {
        if (msgFrameOpen_) closeMsgFrame();
        listPanel_->markButton()->setCaptionEnabled(false);
        return;
    }
    // Restarting the timer makes the delay before marking as read count from this selection.
    tmMarkRead_->restart();
    updateNavigation(row);
    listPanel_->markButton()->setCaptionEnabled(true);
    listPanel_->markButton()->setLine(
        2, listPanel_->model()->isUnread(row) ? QStringLiteral("read") : QStringLiteral("unread"));
    // Delete is disabled in the Trash, matching the refusal in deleteMessageClick.
    listPanel_->deleteButton()->setCaptionEnabled(shownFolder() !=
                                                  FolderKey(StandardFolder::Trash));
    // The source is read and formatted only when the frame is open or commandMode_ is set, so
    // moving through the list with the frame closed reads no messages.
    if (msgFrameOpen_ || commandMode_) showSelectedMessage();
}

void MainWindow::showSelectedMessage() {
    const int row = listPanel_->currentRow();
    if (row < 0) return;
    // Pending events other than user input are handled first, so the list repaints before the
    // possibly slow formatting starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const MessageListItem& item = listPanel_->model()->item(row);
    const SourceRange range{item.start, item.length};
    // An unchanged start and length means this message is already shown; clearShownMessage resets
    // shownRange_ so that the same message is loaded again later.
    if (range == shownRange_) return;
    const std::string source = messageSource(row);
    messageFrame_->clearText();
    displaySource(source, false);
    shownRange_ = range;
    const std::string folder = shownFolder();
    // In unsent folders the BCC is taken from the source's own header line, which EditMessage then
    // passes on as the BCC recipients.
    if (IsUnsent(folder)) display_.currMail.BCC = GetMailHeader(source, "BCC");
}

void MainWindow::displaySource(const std::string& source, bool forceHTML) {
    QLabel* progress = messageFrame_->progressLabel();
    const DisplaySettings settings = ReadDisplaySettings();
    // FormatMail reports its progress through this callback; the events processed after each text
    // let the label repaint while formatting goes on.
    FormattedMail shown = FormatMail(source, forceHTML, settings, [&](const std::string& text) {
        progress->setText(FromUtf8(text));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress->clear();
    // display_ is replaced as a whole, so nothing from the previous message remains in it.
    display_ = shown.state;
    shownAttachments_ = shown.attachments;
    messageFrame_->setSubject(FromUtf8(shown.subject));
    messageFrame_->attachedButton()->setCaptionEnabled(shown.attached);
    messageFrame_->clearText();
    messageFrame_->appendRuns(shown.runs, shown.fontName, shown.fontSize);
    // An HTML page is shown only when formatting produced one, with scripts allowed unless
    // noHTMLScripts is set.
    if (!shown.htmlPage.empty()) showHtmlPage(shown.htmlPage, !settings.noHTMLScripts);
}

void MainWindow::clearShownMessage() {
    display_.currMail.Date.clear();
    display_.currPlainText.clear();
    messageFrame_->clearText();
    messageFrame_->setSubject(QString());
    // Resetting the range makes the next showSelectedMessage load a message even if it is the one
    // just shown.
    shownRange_.reset();
}

// Marking as read -------------------------------------------------------------------------

void MainWindow::refreshShownNode() {
    UpdateUnreadMail(*folderPanel_, folderPanel_->selectedKey());
}

void MainWindow::markRead(int row, int mode) {
    if (row < 0 || row >= listPanel_->itemCount()) return ProgSound(sound::kRefused);
    const std::string folder = shownFolder();
    const int number = messageNumber(row);
    const bool unread = listPanel_->model()->isUnread(row);
    // mode 0 toggles, 1 only marks read and 2 only marks unread; for example an unread row with
    // mode 2 is left unchanged.
    if (unread && (mode == 0 || mode == 1)) {
        listPanel_->model()->setRead(row, true);
        WriteMessageProperty(number, "Read", "1", folder);
        // The folder's Unread property is moved by one together with the message's Read flag, so
        // both stay in step.
        IncFolderProp(folder, "Unread", -1);
        listPanel_->markButton()->setLine(2, QStringLiteral("unread"));
    } else if (!unread && (mode == 0 || mode == 2)) {
        listPanel_->model()->setRead(row, false);
        WriteMessageProperty(number, "Read", "0", folder);
        IncFolderProp(folder, "Unread", 1);
        // The timer is stopped so that a message just marked unread is not marked read again right
        // away.
        tmMarkRead_->stop();
        listPanel_->markButton()->setLine(2, QStringLiteral("read"));
    }
}

void MainWindow::markButtonClick() {
    const int row = listPanel_->currentRow();
    if (row < 0) return ProgSound(sound::kRefused);
    // The current row decides the mode for the whole selection: if it is unread, every selected
    // row is marked read and rows already read stay read.
    const int mode = listPanel_->model()->isUnread(row) ? 1 : 2;
    for (int selected : listPanel_->selectedRows()) markRead(selected, mode);
    refreshShownNode();
}

void MainWindow::markReadTick() {
    const int row = listPanel_->currentRow();
    MarkReadTimer::Shown shown;
    if (row >= 0) {
        shown.key = MessageListKey(listPanel_->model()->item(row).number);
        shown.unread = listPanel_->model()->isUnread(row);
    }
    shown.frameOpen = msgFrameOpen_;
    // Only when the timer reports that its time is up is the current row toggled with mode 0;
    // markRead refuses when row is -1.
    if (!tmMarkRead_->tick(shown)) return;
    markRead(row, 0);
    refreshShownNode();
}

// List commands ---------------------------------------------------------------------------

void MainWindow::sortByColumn(int column) {
    // Releasing a dragged column edge is not taken as a sort request.
    if (listPanel_->draggingColumnEdge()) return;
    MessageListModel* model = listPanel_->model();
    // Clicking the sorted column flips the order between 0 and 1; another column keeps the current
    // order, for example order 1 stays 1 when moving from column 2 to column 3.
    const int order = model->sortColumn() == column ? 1 - model->sortOrder() : model->sortOrder();
    model->sortBy(column, order);
    const int row = listPanel_->currentRow();
    updateNavigation(row);
    if (row >= 0) listPanel_->view()->scrollTo(model->index(row, 0));
}

void MainWindow::deleteMessageClick() {
    const std::string folder = shownFolder();
    const std::string& trash = FolderKey(StandardFolder::Trash);
    // Nothing is deleted in the Trash itself or when there is no current row.
    if (folder == trash || listPanel_->currentRow() < 0) return ProgSound(sound::kRefused);
    std::vector<int> numbers;
    // Message numbers are collected first, and the moves then go by number rather than by row.
    for (int row : listPanel_->selectedRows()) numbers.push_back(messageNumber(row));
    listPanel_->view()->setUpdatesEnabled(false);
    // From the last selected to the first; the Trash takes what it can.
    for (auto number = numbers.rbegin(); number != numbers.rend(); ++number)
        CopyMsg(*number, folder, trash, true);
    listPanel_->view()->setUpdatesEnabled(true);
    // Only the Trash node's unread count is refreshed here.
    UpdateUnreadMailOf(*folderPanel_, trash);
}

void MainWindow::listDoubleClick() {
    const int row = listPanel_->currentRow();
    // A double click that selects nothing closes an open frame.
    if (row < 0 || listPanel_->selectedRows().empty()) {
        if (msgFrameOpen_) closeMsgFrame();
        return;
    }
    const std::string folder = shownFolder();
    if (IsUnsent(folder) &&
        GetMessageProperty(messageNumber(row), "XUnsent", folder).rfind('1', 0) == 0) {
        // An unsent message opens for editing instead of in the frame, but not while the send and
        // receive window exists.
        if (!sendReceive_->window()) editMessage(messageNumber(row), folder);
        return;
    }
    if (msgFrameOpen_) return expandClick();
    openMsgFrame();
}

// The message frame -----------------------------------------------------------------------

void MainWindow::frameButtonClick() {
    // The frame button toggles the frame; it is refused only when the list is empty and the frame
    // is closed.
    if (listPanel_->itemCount() == 0 && !msgFrameOpen_) return ProgSound(sound::kRefused);
    if (msgFrameOpen_) return closeMsgFrame();
    openMsgFrame();
}

void MainWindow::openMsgFrame() {
    if (listPanel_->itemCount() == 0) return ProgSound(sound::kRefused);
    // Column shares are saved before the frame opens; the current row is then scrolled into view,
    // so it stays visible in the list.
    saveColumnShares();
    msgFrameOpen_ = true;
    showSelectedMessage();
    animations_->MsgFrameIn();
    const int row = listPanel_->currentRow();
    if (row >= 0) listPanel_->view()->scrollTo(listPanel_->model()->index(row, 0));
    listPanel_->frameButton()->setLine(0, QStringLiteral("Close"));
}

void MainWindow::closeMsgFrame() {
    saveColumnShares();
    // An expanded frame is shrunk first; events are processed after clearing so the empty frame is
    // drawn before the closing animation starts.
    if (messageFrame_->isExpanded()) animations_->MsgFrameMin();
    clearShownMessage();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    msgFrameOpen_ = false;
    animations_->MsgFrameOut();
    listPanel_->frameButton()->setLine(0, QStringLiteral("Open"));
}

void MainWindow::expandClick() {
    if (!msgFrameOpen_) return ProgSound(sound::kRefused);
    if (messageFrame_->isExpanded()) {
        animations_->MsgFrameMin();
    } else {
        animations_->MsgFrameMax();
    }
}

void MainWindow::nextClick() {
    const int row = listPanel_->currentRow();
    if (row < 0 || row + 1 >= listPanel_->itemCount()) return ProgSound(sound::kRefused);
    listPanel_->selectOnly(row + 1);
}

void MainWindow::previousClick() {
    const int row = listPanel_->currentRow();
    if (row <= 0) return ProgSound(sound::kRefused);
    listPanel_->selectOnly(row - 1);
}

void MainWindow::linkClick(const std::string& link) {
    const LinkAction action = ClickedLink(link);
    if (action.kind == LinkKind::Mail) {
        const std::string address =
            StartsWithNoCase(action.target, "mailto:") ? action.target.substr(7) : action.target;
        return NewMessage(ParseMailto(address), false);
    }
    // ShowHTML shows the current source again with HTML forced; any kind other than Mail, ShowHTML
    // and Open is refused.
    if (action.kind == LinkKind::ShowHTML) return displaySource(display_.currSource, true);
    if (action.kind != LinkKind::Open) return ProgSound(sound::kRefused);
    QDesktopServices::openUrl(QUrl(FromUtf8(action.target)));
}

}  // namespace orv::ui
