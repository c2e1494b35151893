// The commands of the folder and message menus that the main window carries out itself:
// moving a folder, importing a message file or a folder's files, copying and moving
// messages, editing the header lines of an unsent message and saving a message to a file.
#include <QApplication>
#include <QStringList>
#include <QTreeView>

#include "core/atomic_file.h"
#include "core/date_values.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/files/temp_files.h"
#include "core/program_error.h"
#include "core/sound_ids.h"
#include "message/header_edit.h"
#include "message/mail_headers.h"
#include "store/file_names.h"
#include "store/folder_files.h"
#include "store/folder_import.h"
#include "store/folder_tree.h"
#include "store/message_import.h"
#include "store/message_props.h"
#include "store/message_store.h"
#include "store/saved_message.h"
#include "store/standard_folders.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/mail_folder_picker.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/menus/folder_menu.h"
#include "ui/settings/header_lines_editor.h"
#include "ui/theme/list_icons.h"

namespace orv::ui {
namespace {

// The two filter entries are joined by a character of code 0, added as a separate char because a
// zero inside one literal would end the std::string built from it.
const std::string kFolderFileTypes =
    std::string("ORVAN Mail folder files (*.idx)") + '\0' + "All files (*.*)";

// The file's bytes; a file that cannot be read goes to the error window and gives "".
std::string ReadChosenFile(const std::string& path) {
    std::string bytes;
    Procedure proc;
    // An empty file and an unreadable one both give "", so callers cannot tell them apart and
    // simply stop on "".
    proc.run([&] {
        proc.step([&] {
            if (!ReadWholeFile(path, bytes)) ThrowLastError(path);
        });
    });
    return bytes;
}

}  // namespace

void MainWindow::moveFolderToClick() {
    const std::string key = folderPanel_->selectedKey();
    // Only a folder of kind SubFolder can be moved; any other selection just plays the refused
    // sound.
    if (FolderKindOf(key) != FolderKind::SubFolder) return ProgSound(sound::kRefused);
    MailFolderPicker picker(key, ListImage, this);
    // Not into itself or one of its sub-folders, not where it is, not among unsent mail.
    picker.setNotAllowed(FolderKey(StandardFolder::Outbox) + ";" +
                         FolderKey(StandardFolder::Drafts) + ";" + key + ";&" +
                         folderPanel_->parentKey(key));
    menuDialogs_.runFolderPicker(picker);
    // Cancelling leaves the tree as it was; otherwise dropFolder moves the folder under the key
    // picked in the dialog.
    if (picker.cancelled()) return;
    dropFolder(key, picker.selectedKey());
}

void MainWindow::importMessageClick() {
    const std::string path =
        menuDialogs_.chooseFile({"Import E-Mail", kEmailFileTypes,
                                 "Please choose an e-mail file you want to import to this folder"});
    // An empty path ends the command before any file is read.
    if (path.empty()) return;
    const std::string source = ReadChosenFile(path);
    // An empty file stops here silently; an unreadable one has already been shown by
    // ReadChosenFile.
    if (source.empty()) return;
    // The message goes into the folder shown in the list, with Now() passed as the time; outcomes
    // other than Refused and Failed show nothing.
    const MessageImport result = ImportMessage(source, shownFolder(), Now());
    if (result.outcome == ImportOutcome::Refused)
        OrvMsgBox("This message cannot be imported to the drafts folder or outbox.", "OK",
                  "Error!");
    if (result.outcome == ImportOutcome::Failed)
        OrvMsgBox("Could not import message: " + result.error + ".", "OK", "Error!");
}

void MainWindow::importFolderClick() {
    // The key is taken before the chooser runs, so the imported folder goes under the folder that
    // was selected when the command started.
    const std::string key = folderPanel_->selectedKey();
    const std::string indexPath = menuDialogs_.chooseFile(
        {"Import Folder", kFolderFileTypes, "Please choose a folder file you want to import"});
    if (indexPath.empty()) return;
    // A folder file needs its data file beside it; without one nothing is copied and no node is
    // added.
    const std::string dataPath = DataFileBesideIndex(indexPath);
    if (!FileExists(dataPath)) {
        OrvMsgBox("There is no data file existing for this folder. Cannot import the folder", "OK",
                  "Cannot import folder");
        return;
    }
    // The place is worked out from the selected node's file and a name taken from the index path;
    // its base and name are used both for the copy and for the new tree node.
    const ImportedFolder folder =
        ImportedFolderPlace(GetFileByNode(*folderPanel_, key), ImportedFolderName(indexPath));
    // The callback gives CopyFolderFilesIn temporary file names with the prefix OV_ and the
    // extension it asks for.
    const bool copied = CopyFolderFilesIn(indexPath, dataPath, folder, [](const std::string& ext) {
        return TempFileName("OV_", ext);
    });
    // On failure no node is added, so the tree never shows a folder whose files were not copied
    // in.
    if (!copied) {
        OrvMsgBox("Could not import folder.", "OK", "Error");
        return;
    }
    // The new node hangs under key with folder.base as its own key; its unread count is then
    // worked out from the copied files.
    folderPanel_->addNode(key, folder.base, folder.name, kFolderImage);
    UpdateUnreadMail(*folderPanel_, folder.base);
}

void MainWindow::copyMoveMessagesClick(bool move) {
    const std::vector<int> rows = listPanel_->selectedRows();
    // With nothing selected there is nothing to copy or move, so only the refused sound plays.
    if (rows.empty()) return ProgSound(sound::kRefused);
    const std::string origin = shownFolder();
    // From the last selected to the first; unsent mail alone may go to Drafts or Outbox.
    std::vector<int> numbers;
    bool onlyUnsent = true;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        numbers.push_back(messageNumber(*row));
        // A property starting with '1' counts as unsent; for example "1" keeps onlyUnsent, while
        // "0" or "" clears it, so one sent message in a mixed selection bars Drafts and Outbox for
        // all.
        if (GetMessageProperty(numbers.back(), "XUnsent", origin).rfind('1', 0) != 0)
            onlyUnsent = false;
    }
    MailFolderPicker picker(folderPanel_->selectedKey(), ListImage, this);
    if (!onlyUnsent)
        picker.setNotAllowed(FolderKey(StandardFolder::Drafts) + ";" +
                             FolderKey(StandardFolder::Outbox));
    menuDialogs_.runFolderPicker(picker);
    if (picker.cancelled()) return;
    const std::string dest = GetFileByNode(*folderPanel_, picker.selectedKey());
    // A picked node without a file gives an empty path, and nothing is copied.
    if (dest.empty()) return;
    // List repaints are held until every message is handled; the wait cursor is set and restored
    // under the same size test, so the two calls always pair.
    listPanel_->view()->setUpdatesEnabled(false);
    if (numbers.size() > 1) QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const int number : numbers) {
        const std::string error = CopyMsg(number, origin, dest, move);
        // An error is shown for that message only, and the loop goes on with the rest.
        if (!error.empty()) OrvMsgBox("An error occured: " + error, "OK", "Error");
    }
    if (numbers.size() > 1) QApplication::restoreOverrideCursor();
    listPanel_->view()->setUpdatesEnabled(true);
}

void MainWindow::editHeadersClick() {
    const int row = listPanel_->currentRow();
    // Without a current row there is no message whose headers could be edited.
    if (row < 0) return ProgSound(sound::kRefused);
    const std::string folder = shownFolder();
    const int number = messageNumber(row);
    const std::string source = messageSource(row);
    const MailMessage old = GetMailHeaders(source);
    QStringList offered;
    // Only the lines EditableHeaderLines picks out of OtherHeaders are offered for editing.
    for (const std::string& line : EditableHeaderLines(old.OtherHeaders)) offered << FromUtf8(line);
    HeaderLinesEditor editor(offered, this);
    menuDialogs_.runHeaderEditor(editor);
    // A tag of "0" ends the command with nothing saved.
    if (editor.tag() == QStringLiteral("0")) return;
    std::vector<std::string> lines;
    for (const QString& line : editor.lines()) lines.push_back(ToUtf8(line));
    const std::string edited = SourceWithHeaderLines(lines, old.XUnsent, source, old.HeaderLength);
    SaveMail record;
    // If the index record cannot be read, nothing has been saved yet and the message stays as it
    // was.
    if (!ReadRecord(IndexPath(folder), number, record)) return ProgSound(sound::kRefused);
    // The index keeps the values it had; only the stored source changes.
    MailMessage values = MessageOf(record);
    const std::string error = SaveMsg(values, edited, folder);
    if (!error.empty()) {
        OrvMsgBox("Could not edit the mail headers: " + error, "OK", "Error");
        return;
    }
    // The old copy is deleted only after the edited one is saved; deleting first would lose the
    // message whenever SaveMsg fails.
    DelMsg(number, folder);
}

void MainWindow::saveMessageAsClick() {
    const int row = listPanel_->currentRow();
    if (row < 0) return ProgSound(sound::kRefused);
    const std::string path = menuDialogs_.chooseFile(
        FileChoice::Saving("Save message to file", kEmailFileTypes,
                           DeleteNoFNChars(listPanel_->model()->item(row).text) + ".eml"));
    if (path.empty()) return;
    const std::string source = messageSource(row);
    bool written = false;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            // written becomes true only if WriteFileAtomically returns without throwing; 0644
            // gives the owner read and write, and others read only.
            WriteFileAtomically(path, source, 0644);
            written = true;
        });
    });
    // The done sound plays only on success; a failure goes through the procedure instead.
    if (written) ProgSound(sound::kWorkDone);
}

}  // namespace orv::ui
