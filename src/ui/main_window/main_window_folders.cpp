// The main window's folders: showing a folder in the list, the folder buttons, dropping
// messages and folders onto the tree, and following what the store reports about folders.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTreeView>
#include <algorithm>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "store/folder_commands.h"
#include "store/folder_compression.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/folder_tree.h"
#include "store/message_props.h"
#include "store/message_store.h"
#include "store/standard_folders.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/mark_read_timer.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {
namespace {

// The progress label appears once a folder takes longer than this to read.
constexpr qint64 kProgressAfterMs = 1000;
// Once the first second has passed, the progress label is redrawn at most once per this many
// milliseconds. Because lastShown starts at -100, the first report after 1000 ms always passes the
// interval check. For example, a report at 1050 ms is shown, and one at 1120 ms is skipped because
// only 70 ms have passed.
constexpr qint64 kProgressEveryMs = 100;

bool StartsWith(const std::string& text, const std::string& prefix) {
    // rfind from position 0 can only match at the very start, so this is true exactly when text
    // begins with prefix. An empty prefix always gives true.
    return text.rfind(prefix, 0) == 0;
}

// The root and the standard folders without sub-folders: the Outbox, the Drafts, the Trash.
bool HoldsNoSubFolders(const std::string& key) {
    // The root takes no sub-folders.
    if (key == kRootKey) return true;
    // A key that names no standard folder gives nullopt, so every user folder is allowed
    // sub-folders.
    const std::optional<StandardFolder> standard = StandardFolderOf(key);
    return standard && !HoldsSubFolders(*standard);
}

}  // namespace

// The New button follows whether the node may take sub-folders. It is called from showFolder and
// buildFolderTree, so the buttons always match the node shown last.
void MainWindow::enableFolderButtons(const std::string& key) {
    folderPanel_->newButton()->setCaptionEnabled(!HoldsNoSubFolders(key));
    // Only sub-folders can be deleted.
    folderPanel_->deleteButton()->setCaptionEnabled(key != kRootKey && !StandardFolderOf(key));
}

// These three buttons are switched together. showFolder passes false through emptyListShown when a
// folder has no messages.
void MainWindow::setMessageButtonsEnabled(bool enabled) {
    listPanel_->markButton()->setCaptionEnabled(enabled);
    listPanel_->deleteButton()->setCaptionEnabled(enabled);
    listPanel_->searchButton()->setCaptionEnabled(enabled);
}

// The root has no message list, so the about area takes its place. listTag_ is cleared so that
// nothing refers to a list. layoutPanels runs last so that it sees the final visibility of every
// panel.
void MainWindow::showRootNode() {
    if (msgFrameOpen_) closeMsgFrame();
    ProgSound(sound::kAppear);
    messageFrame_->hide();
    listPanel_->hide();
    aboutArea_->show();
    listTag_.clear();
    layoutPanels();
}

void MainWindow::showFolder(const std::string& key) {
    // An empty key, such as selectedKey with nothing selected, leaves everything as it is.
    if (key.empty()) return;
    // This is recorded before the root's early return, so the press, click and key-release checks
    // see the root as already shown.
    lastShownNode_ = key;
    enableFolderButtons(key);
    if (key == kRootKey) return showRootNode();
    const std::string base = GetFileByNode(*folderPanel_, key);
    listPanel_->setAuthorCaption(ListShowsRecipients(base) ? QStringLiteral("To")
                                                           : QStringLiteral("From"));
    // listTag_ is set to the index path of the folder being read.
    listTag_ = IndexPath(base);
    ProgSound(sound::kAppear);
    aboutArea_->hide();
    ProgSound(sound::kWorkStarts);
    listPanel_->model()->clear();
    // A range or a key names a message only within the folder it was read from.
    shownRange_.reset();
    // A pending mark-read tick would otherwise apply to a message of the previous folder.
    tmMarkRead_->forget();
    listPanel_->view()->show();
    listPanel_->show();
    if (msgFrameOpen_) messageFrame_->show();
    // The read that follows blocks the event loop, so the cleared list is painted now.
    listPanel_->repaint();
    readFolderIntoList(key, base);
}

// This resets the window for a list without messages: no shown message, no open frame, and no
// message buttons.
void MainWindow::emptyListShown() {
    clearShownMessage();
    if (msgFrameOpen_) closeMsgFrame();
    setMessageButtonsEnabled(false);
}

void MainWindow::readFolderIntoList(const std::string& key, const std::string& base) {
    // An interrupted compression is finished before reading, so the index being sized and read is
    // in a completed state.
    finishInterruptedCompression(base);
    CreateNewDataFile(base);
    // An index no longer than one record holds no messages. The data and index files are left as
    // they are.
    if (FileSizeOrZero(IndexPath(base)) < std::int64_t(kRecordSize + 1)) return emptyListShown();

    QElapsedTimer clock;
    clock.start();
    qint64 lastShown = -kProgressEveryMs;
    QLabel* progress = listPanel_->progressLabel();
    // NoRealMail holds the live count stored by the previous read, so a folder last read as empty
    // never shows progress.
    const bool showProgress = GetFolderProp(base, "NoRealMail") > 0;
    const bool showRecipients = ListShowsRecipients(base);
    FolderCounts listing;
    std::vector<MessageListItem> items;
    // The index size divided by the record size is the largest number of rows the read can
    // produce.
    items.reserve(static_cast<std::size_t>(FileSizeOrZero(IndexPath(base)) / kRecordSize));
    Procedure proc;
    proc.run([&] {
        bool read = false;
        // read becomes true only when this step's body runs to its end, which tells a failed read
        // apart from an empty one.
        proc.step([&] {
            const auto addRow = [&](const ListedRow& row) {
                items.push_back(ListItemOf(row, showRecipients));
            };
            const auto columns = showRecipients ? AddressColumns::To : AddressColumns::From;
            // VisitFolder calls addRow once per listed row and reports its progress as done of
            // total.
            listing = VisitFolder(base, columns, addRow, [&](int done, int total) {
                const qint64 elapsed = clock.elapsed();
                if (!showProgress || elapsed <= kProgressAfterMs ||
                    elapsed - lastShown < kProgressEveryMs)
                    return;
                lastShown = elapsed;
                // The list is hidden while the label shows. It is shown again after the procedure.
                listPanel_->view()->hide();
                progress->setText(QStringLiteral("Loading folder (%1%)...")
                                      .arg(total > 0 ? done * 100 / total : 100));
                // User input is excluded so that the label repaints but no click or key can act on
                // the half-read list.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
            read = true;
        });
        // A folder that could not be read is not empty: its counts and files stay as they are.
        if (!read) return emptyListShown();
        // The items are moved into the model. The local vector is not used after this.
        listPanel_->model()->setItems(std::move(items));
        proc.step([&] {
            // These stored counts decide, on the next read, whether progress is shown.
            SetFolderProp(base, "NoRealMail", listing.liveMessages);
            SetFolderProp(base, "Unused", static_cast<std::int32_t>(listing.unused()));
        });
        if (listing.liveMessages == 0) {
            emptyListShown();
            proc.step([&] {
                // Unused is reset only when the data file was removed.
                if (RemoveDataFileWhenAllDeleted(base, listing)) SetFolderProp(base, "Unused", 0);
            });
            ProgSound(sound::kWorkDone);
        } else {
            listPanel_->searchButton()->setCaptionEnabled(true);
            // The first row is selected, so a folder with messages opens on its first message.
            listPanel_->selectOnly(0);
        }
        proc.step([&] { SetFolderProp(base, "Unread", listing.unread); });
    });
    // This runs after every outcome, because emptyListShown returns only from the lambda.
    progress->clear();
    listPanel_->view()->show();
    ProgSound(sound::kWorkDone);
    UpdateUnreadMail(*folderPanel_, key);
    // Automatic compression needs live messages and more unused space than kAutoCompressUnused.
    // Passing true keeps a folder that is receiving mail from raising a message box.
    if (listing.liveMessages > 0 && listing.unused() > kAutoCompressUnused)
        compressFolder(key, true);
}

void MainWindow::newFolderClick() {
    // The Ctrl+N key reaches this method too, so the button state is checked here.
    if (!folderPanel_->newButton()->isCaptionEnabled()) return ProgSound(sound::kRefused);
    const std::string created = NewFolderCommand(*folderPanel_, folderPanel_->selectedKey());
    // An empty key means no folder was created.
    if (created.empty()) return;
    folderPanel_->selectNode(created);
    showFolder(created);
}

void MainWindow::deleteFolderClick() {
    if (!folderPanel_->deleteButton()->isCaptionEnabled()) return ProgSound(sound::kRefused);
    const std::string key = folderPanel_->selectedKey();
    if (!ConfirmDeleteFolder(*folderPanel_, key)) return;
    // The parent takes the selection before the node goes, and is shown once the files went.
    const std::string parent = folderPanel_->parentKey(key);
    clearShownMessage();
    folderPanel_->selectNode(parent);
    // If the delete fails, the parent stays selected while the list keeps what it showed.
    if (DeleteFolder(*folderPanel_, key)) showFolder(parent);
}

// The tree is built, the root is selected and the Inbox is scrolled into view. Then every node is
// walked with an explicit stack to restore its expanded state.
void MainWindow::buildFolderTree() {
    BuildFolderTree(*folderPanel_);
    folderPanel_->selectNode(kRootKey);
    enableFolderButtons(kRootKey);
    folderPanel_->ensureVisible(FolderKey(StandardFolder::Inbox));
    // Every node opens as its folder was left; a folder without files counts as expanded.
    std::vector<std::string> pending{kRootKey};
    while (!pending.empty()) {
        const std::string key = pending.back();
        pending.pop_back();
        QTreeWidgetItem* item = folderPanel_->tree()->itemOfKey(key);
        const std::string base = GetFileByNode(*folderPanel_, key);
        // The root is always expanded. Any other node is expanded when its Expanded property is
        // not zero.
        item->setExpanded(key == kRootKey || GetFolderProp(base, "Expanded") != 0);
        for (const std::string& child : folderPanel_->childKeys(key)) pending.push_back(child);
    }
}

// Drag and drop ---------------------------------------------------------------------------

bool MainWindow::acceptsMessageDrop(const std::string& targetKey) const {
    // Messages may go to any existing node except the root.
    return folderPanel_->hasNode(targetKey) && targetKey != kRootKey;
}

bool MainWindow::acceptsFolderDrop(const std::string& folderKey,
                                   const std::string& targetKey) const {
    if (!folderPanel_->hasNode(folderKey) || !folderPanel_->hasNode(targetKey)) return false;
    // Standard folders are never moved.
    if (IsStandardNode(*folderPanel_, folderKey)) return false;
    if (HoldsNoSubFolders(targetKey)) return false;
    // Not onto itself or one of its own sub-folders, and not where it already is.
    if (targetKey == folderKey || StartsWith(targetKey, folderKey + "-")) return false;
    return folderPanel_->parentKey(folderKey) != targetKey;
}

void MainWindow::dropMessages(const std::vector<int>& numbers, const std::string& targetKey,
                              bool copy) {
    ProgSound(sound::kWorkStarts);
    if (targetKey == kRootKey) {
        OrvMsgBox("You can't drop mail into this directory", "OK", "Error");
        return;
    }
    const std::string origin = shownFolder();
    const std::string dest = GetFileByNode(*folderPanel_, targetKey);
    // The wait cursor is set and restored under the same condition, so the two calls always pair.
    if (numbers.size() > 1) QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each move can remove a row through messageRemoved, so drawing is held until the loop ends.
    listPanel_->view()->setUpdatesEnabled(false);
    for (const int number : numbers) {
        const int row = listPanel_->indexOfNumber(number);
        // A number no longer in the list is skipped.
        if (row < 0) continue;
        // Only messages waiting to be sent belong in the Outbox and the Drafts.
        if (IsUnsent(dest) && !StartsWith(GetMessageProperty(number, "XUnsent", origin), "1")) {
            OrvMsgBox("Cannot drop the mail with the subject \"" +
                          listPanel_->model()->item(row).text +
                          "\" into the Outbox or Drafts folder.",
                      "OK", "Error");
            continue;
        }
        // The last argument is true for a move. A non-empty result is error text; it is reported,
        // and the other messages are still tried.
        const std::string result = CopyMsg(number, origin, dest, !copy);
        if (!result.empty()) OrvMsgBox("An error occured: " + result, "OK", "Error");
    }
    listPanel_->view()->setUpdatesEnabled(true);
    if (numbers.size() > 1) QApplication::restoreOverrideCursor();
    ProgSound(sound::kWorkDone);
}

void MainWindow::dropFolder(const std::string& folderKey, const std::string& targetKey) {
    // This repeats the drop test, so a drop can never bypass the rules.
    if (!acceptsFolderDrop(folderKey, targetKey)) return ProgSound(sound::kRefused);
    const std::string moved = MoveFolder(*folderPanel_, folderKey, targetKey);
    if (!moved.empty()) folderPanel_->selectNode(moved);
}

// What the store reports ------------------------------------------------------------------

void MainWindow::messageAdded(const std::string& folderBase, const MessageListItem& item) {
    // A message added to any other folder leaves the list alone.
    if (folderBase == shownFolder()) listPanel_->model()->insertSorted(item);
}

void MainWindow::messageRemoved(const std::string& folderBase, int number) {
    if (folderBase != shownFolder()) return;
    const int row = listPanel_->indexOfNumber(number);
    if (row < 0) return;
    const bool wasCurrent = row == listPanel_->currentRow();
    listPanel_->model()->removeRowAt(row);
    if (wasCurrent) {
        // The message that moved up into its place, else the new last one.
        const int count = listPanel_->itemCount();
        // The selection moves to the row that took the removed row's place, or to the new last
        // row. With 5 rows, removing row 4 gives min(4, 3) = 3, and removing row 1 gives row 1. An
        // emptied list selects -1.
        listPanel_->selectOnly(count == 0 ? -1 : std::min(row, count - 1));
    }
    listPanel_->view()->setFocus();
    folderPanel_->tree()->setFocus();
}

void MainWindow::unreadCountChanged(const std::string& folderBase) {
    // The tree's unread count is updated for the folder the store names.
    UpdateUnreadMailOf(*folderPanel_, folderBase);
}

}  // namespace orv::ui
