// The compose window's attachments and its way out: sending into the Outbox or the Drafts
// folder, and cancelling.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "display/html_encode.h"
#include "display/html_to_text.h"
#include "message/attachment_part.h"
#include "message/message_composer.h"
#include "store/message_store.h"
#include "store/standard_folders.h"
#include "ui/compose/compose_autosave.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/theme/rich_text_box.h"

namespace orv::ui {

namespace {

// Matched against AnswerButton for the "No" of a "Yes;No" box.
constexpr int kNo = 2;
// Counted in QString units, so a 25-character name shows as its first 20 characters plus "...".
constexpr int kShownNameLength = 20;
// Each list item carries its whole MIME part under this role, while kKeyRole holds the key used to
// spot duplicates.
constexpr int kPartRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole;

std::string ShownName(const std::string& name) {
    const QString shown = FromUtf8(name);
    return ToUtf8(shown.size() > kShownNameLength ? shown.left(kShownNameLength) + "..." : shown);
}

}  // namespace

void ComposeWindow::attachClick() {
    ProgSound(sound::kClick);
    const std::string path =
        OrvChooseFile("Attach file", "All files (*.*)", this, fdtLoadFile,
                      "Please select the file you want to attach to the message");
    // An empty path means the dialog was left without a choice.
    if (!path.empty()) attachFile(path);
}

bool ComposeWindow::attachFile(const std::string& path) {
    const QFileInfo info(FromPath(path));
    if (!info.isFile()) return false;
    // Compares stored keys with this path as given. Entries from a stored message use "stored:N"
    // keys and never match a file.
    for (int row = 0; row < lvAttachments_->count(); ++row) {
        if (lvAttachments_->item(row)->data(kKeyRole).toString() == FromPath(path)) {
            OrvMsgBox("Cannot attach " + path + ": File is already attached.", "OK", "Error");
            return false;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgSound(sound::kWorkStarts);
    const std::string part = AttachFile(path);
    // The cursor is restored before the empty-part check, so a failed attachment does not leave
    // the wait cursor showing.
    QApplication::restoreOverrideCursor();
    if (part.empty()) return false;
    addAttachmentEntry(path, ToUtf8(info.fileName()), part);
    modified_ = true;
    ProgSound(sound::kWorkDone);
    return true;
}

void ComposeWindow::addAttachmentEntry(const std::string& key, const std::string& name,
                                       const std::string& part) {
    // The shown size counts only what follows the first blank line of the part. A 1000-byte part
    // with the blank line at 200 shows 796 bytes; without a blank line the whole part counts.
    const std::size_t data = part.find("\r\n\r\n");
    const std::size_t size = data == std::string::npos ? part.size() : part.size() - data - 4;
    auto* item = new QListWidgetItem(
        FromUtf8(ShownName(name) + " (" + CalcByte(static_cast<double>(size)) + ")"));
    item->setData(kKeyRole, FromPath(key));
    item->setData(kPartRole, QByteArray::fromStdString(part));
    lvAttachments_->addItem(item);
    lblAttachments_->setText(QStringLiteral("Attachment(s):"));
}

void ComposeWindow::addCarriedAttachment(const std::string& key, const std::string& name,
                                         const std::string& part, bool withSize) {
    addAttachmentEntry(key, name, part);
    // Without a size, the label becomes the full name, with no shortening either.
    if (!withSize) lvAttachments_->item(lvAttachments_->count() - 1)->setText(FromUtf8(name));
}

void ComposeWindow::removeSelectedAttachment() {
    // Deleting the item also takes it out of the list. With no current item this deletes null and
    // only marks the window modified.
    delete lvAttachments_->currentItem();
    if (lvAttachments_->count() == 0) lblAttachments_->clear();
    modified_ = true;
}

std::vector<std::string> ComposeWindow::attachmentParts() const {
    std::vector<std::string> parts;
    for (int row = 0; row < lvAttachments_->count(); ++row)
        parts.push_back(lvAttachments_->item(row)->data(kPartRole).toByteArray().toStdString());
    return parts;
}

std::string ComposeWindow::currentText() {
    // In HTML mode this is the page source with its tags, so attachmentForgotten searches markup
    // too.
    return htmlEditor_ ? htmlEditor_->control()->documentHTML() : txtMsg_->text();
}

bool ComposeWindow::attachmentForgotten() {
    const std::string text = LCase(currentText());
    // The match is case-insensitive on the lowered text and also finds words such as "attached" or
    // "attachment".
    if (text.find("attach") == std::string::npos && text.find("anhang") == std::string::npos)
        return false;
    const std::string answer = OrvMsgBox(
        "Your message indicates that you wanted to attach a file to this e-mail. Really send the "
        "mail?",
        "Yes;No", "Attachment forgotten?", ExtraControl::CheckBox, "Don't ask again");
    // The checkbox switches the reminder off whichever button was pressed.
    if (AnswerValue(answer) == "1") WriteSetting(setting::kRemindAttachments, false);
    // True means the user chose not to send.
    return AnswerButton(answer) == kNo;
}

void ComposeWindow::sendClick(bool rightButton) {
    // sending_ blocks a second send while message boxes or saving are under way. Every failed path
    // clears it, but after success it stays set as the window closes.
    if (sending_) return;
    ProgSound(sound::kClick);
    ProgSound(sound::kWorkStarts);
    sending_ = true;
    // The right button saves to Drafts and never asks about a forgotten attachment.
    if (ReadSetting(setting::kRemindAttachments) && !rightButton && lvAttachments_->count() == 0 &&
        attachmentForgotten()) {
        sending_ = false;
        return;
    }
    std::string source;
    MailMessage record;
    if (!MakeMailSource(source, record, currentDraft())) {
        sending_ = false;
        return;
    }
    const StandardFolder folder = rightButton ? StandardFolder::Drafts : StandardFolder::Outbox;
    const std::string failure = SaveMsg(record, source, FolderKey(folder));
    if (!failure.empty()) {
        OrvMsgBox("An error occured: " + failure, "OK", "Error");
        sending_ = false;
        return;
    }
    // The stored message being edited is deleted only after the new copy has been saved.
    if (edited_.number > 0) DelMsg(edited_.number, edited_.folder);
    autosave_->removeCopy();
    // The account key follows the first two characters of XUnsent. The min keeps a shorter header
    // from throwing: "" gives "".
    const std::string account =
        record.XUnsent.substr(std::min<std::size_t>(2, record.XUnsent.size()));
    closeWindow();
    // The hooks run after the window has closed. Only an Outbox message reports its account as
    // queued.
    if (ComposeWindowHooks().messageStored) ComposeWindowHooks().messageStored();
    if (folder == StandardFolder::Outbox && ComposeWindowHooks().messageQueued)
        ComposeWindowHooks().messageQueued(account);
}

MailDraft ComposeWindow::currentDraft() {
    MailDraft draft;
    draft.recipient = ToUtf8(txtRecipient_->text());
    draft.subject = ToUtf8(txtSubject_->text());
    // A combo index of -1 is read as the first account. at() throws when there are no accounts at
    // all.
    draft.fromAcc =
        accountKeys_.at(static_cast<std::size_t>(std::max(0, cmbFrom_->currentIndex())));
    // Gets the signature combo index, where 0 is the "No signature" entry.
    draft.noSig = cmbSignature_->currentIndex();
    draft.attachments = attachmentParts();
    draft.cc = ToUtf8(txtCC_->text());
    draft.bcc = ToUtf8(txtBCC_->text());
    draft.otherHeaders = specialHeaders_;
    draft.htmlToText = [](const std::string& html, const std::string& pattern) {
        return HTML2Text(html, pattern);
    };
    draft.htmlEncode = [](const std::string& text) { return HTMLEncode(text); };
    // Only one body is filled. In HTML mode the draft also gets the background sound and the base
    // folder against which relative pictures count.
    if (htmlEditor_) {
        draft.htmlBody = htmlEditor_->control()->documentHTML();
        draft.htmlBackground = htmlEditor_->backgroundSound();
        draft.currHTMLPath = htmlEditor_->control()->baseFolder();
    } else {
        draft.body = txtMsg_->text();
    }
    return draft;
}

void ComposeWindow::cancelClick() {
    ProgSound(sound::kClick);
    // HTML mode always asks, even without changes, because the editor's changes do not all pass
    // through modified_.
    if (modified_ || htmlEditor_) {
        ProgSound(sound::kConfirmDiscard);
        const std::string answer =
            OrvMsgBox("Do you really want to discard \"" + ToUtf8(txtSubject_->text()) + "\"?",
                      "Yes;No", "Discard mail?");
        if (AnswerButton(answer) == kNo) return;
    }
    // The autosaved copy is discarded before the window closes.
    autosave_->discardCopy();
    closeWindow();
    ProgSound(sound::kWorkDone);
}

}  // namespace orv::ui
