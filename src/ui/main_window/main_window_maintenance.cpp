// The main window's folder maintenance: compressing a folder (from the folder menu, the
// properties window, or by itself when a shown folder holds much unused space), the folder
// and message properties windows, the backups, and the work left over from an earlier run:
// compressions cut short and folders that only have a legacy index; and emptying the Trash.
#include <QApplication>
#include <QLabel>
#include <QTreeView>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/sound_ids.h"
#include "message/mail_headers.h"
#include "store/folder_compression.h"
#include "store/folder_props.h"
#include "store/folder_tree.h"
#include "store/legacy_index.h"
#include "store/mail_backup.h"
#include "store/maintenance_properties.h"
#include "store/standard_folders.h"
#include "store/trash.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/directory_picker.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_command_box.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/properties/folder_properties_window.h"
#include "ui/properties/message_properties_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/list_icons.h"

namespace orv::ui {
namespace {

const std::string kNoNeedText = "There is no need to compress the folder (no unused size).";
const std::string kNoNeedTitle = "Compressing not useful";
const std::string kReceivingText =
    "The folder cannot be compressed now: the folder is receiving mail. Please try again when "
    "the mail has arrived.";

// The picture of the folder properties window for a node.
QIcon FolderIcon(const std::string& key) {
    // The Trash and the unsent standard folders have their own picture. Every other folder, the
    // Inbox included, shows the plain folder picture.
    const std::optional<StandardFolder> standard = StandardFolderOf(key);
    if (standard && (*standard == StandardFolder::Trash || IsUnsent(*standard)))
        return ListImage(StandardFolderImage(*standard));
    return ListImage(kFolderImage);
}

}  // namespace

void MainWindow::prepareFolderFiles() {
    Procedure proc;
    proc.run([&] {
        // Interrupted compressions are recovered before any legacy folder is converted. Each
        // conversion is a separate step.
        proc.step([&] { RecoverAllCompressions(); });
        for (const std::string& base : LegacyFolders()) proc.step([&] { ConvertFolder(base); });
    });
}

void MainWindow::finishInterruptedCompression(const std::string& base) {
    Procedure proc;
    // This recovers only the folder about to be read.
    proc.run([&] { proc.step([&] { RecoverCompression(base); }); });
}

void MainWindow::compressClick() {
    const std::string key = folderPanel_->selectedKey();
    if (key.empty() || key == kRootKey) return ProgSound(sound::kRefused);
    // With no unused space, the user is told so and nothing is asked.
    if (GetFolderProp(GetFileByNode(*folderPanel_, key), "Unused") == 0) {
        OrvMsgBox(kNoNeedText, "OK", kNoNeedTitle);
        return;
    }
    const std::string answer =
        OrvMsgBox("Compressing while take some time. Are you sure you want to compress now?",
                  "Yes;No", "Compress now?");
    // Compression runs only when AnswerButton returns 1 for the Yes;No box.
    if (AnswerButton(answer) == 1) compressFolder(key, false);
}

void MainWindow::compressFolder(const std::string& key, bool automatic) {
    const std::string base = GetFileByNode(*folderPanel_, key);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QLabel* progress = listPanel_->progressLabel();
    listPanel_->view()->hide();
    // The label starts at 0 percent and is painted before the blocking work begins.
    progress->setText(FromUtf8(CompressingText(0)));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The outcome stays Compressed unless the step sets it.
    CompressOutcome outcome = CompressOutcome::Compressed;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            outcome = CompressFolderFiles(base, [&](int percent) {
                progress->setText(FromUtf8(CompressingText(percent)));
                progress->repaint();
            });
        });
    });
    // listTag_ is cleared, since the compressed files no longer match the list that was read.
    listTag_.clear();
    progress->clear();
    listPanel_->view()->show();
    QApplication::restoreOverrideCursor();
    if (outcome == CompressOutcome::Receiving) {
        // Compression by itself waits for a quieter moment; a request is told why not.
        if (!automatic) OrvMsgBox(kReceivingText, "OK", "Compress");
        return;
    }
    // The tree is refreshed only when the compressed folder is still the selected one.
    if (key == folderPanel_->selectedKey()) txtReceive_->SendCommand("RefreshTreeview");
}

void MainWindow::folderProperties(const std::string& key) {
    if (key.empty() || key == kRootKey) return;
    const std::string base = GetFileByNode(*folderPanel_, key);
    // The window opens again after each compression it asks for, so it shows the new sizes. The
    // loop ends when it closes without a request.
    for (;;) {
        FolderPropertiesWindow window(base, FolderIcon(key), this);
        window.showModalCentered();
        if (!window.compressRequested()) return;
        compressFolder(key, false);
    }
}

void MainWindow::messageProperties() {
    const int row = listPanel_->currentRow();
    if (row < 0) return ProgSound(sound::kRefused);
    showSelectedMessage();
    const MessageListItem& item = listPanel_->model()->item(row);
    const std::string source = messageSource(row);
    const bool attached = messageFrame_->attachedButton()->isCaptionEnabled();
    // Attachments are counted only when the Attached button is enabled and the displayed source is
    // this row's source. Otherwise the count is 0.
    const int attachments = attached && display_.currSource == source
                                ? static_cast<int>(display_.attachmentParts.size())
                                : 0;
    const MessagePropertiesValues values = MessagePropertiesOf(
        GetMailHeaders(source), source, shownFolder(), item.length, attachments);
    MessagePropertiesWindow window(values, ListImage(MessageImageName(true, item.attachment)),
                                   this);
    window.showModalCentered();
    // The request to show the source is passed on as a command once the window has closed.
    if (window.showSourceRequested()) txtReceive_->SendCommand("ShowSource");
}

void MainWindow::backUpFolderClick() {
    const std::string key = folderPanel_->selectedKey();
    if (key.empty() || key == kRootKey) return ProgSound(sound::kRefused);
    // BackUpFolder asks for a target directory through the picker callback.
    BackUpFolder(GetFileByNode(*folderPanel_, key),
                 [this](const std::string& prompt) { return BrowseForFolder(prompt, this); });
}

void MainWindow::emptyTrashClick() {
    Procedure proc;
    proc.run([&] { proc.step([&] { EmptyTrashFolder(); }); });
    // The list and the shown message are cleared whichever folder is on screen.
    listTag_.clear();
    clearShownMessage();
    listPanel_->model()->clear();
    const std::string key = folderPanel_->selectedKey();
    if (!key.empty()) folderPanel_->setNodeText(key, FolderKey(StandardFolder::Trash));
}

void MainWindow::backUpAllClick() {
    ProgSound(sound::kClick);
    BackupAll("");
}

void MainWindow::BackupAll(const std::string& directory) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is lifted while the picker is open and set again afterwards. The last
    // restore pairs with the first set.
    BackUpOrvMail(directory, [this](const std::string& prompt) {
        QApplication::restoreOverrideCursor();
        const std::string chosen = BrowseForFolder(prompt, this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return chosen;
    });
    QApplication::restoreOverrideCursor();
}

}  // namespace orv::ui
