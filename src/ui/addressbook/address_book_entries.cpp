// The entry commands of the address book window: add, properties, rename, delete, search,
// moving entries to another folder, and handing the selection to a compose window, a new
// message or the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidgetItem>

#include "addressbook/address_entries.h"
#include "addressbook/address_store.h"
#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/addressbook/address_book_window.h"
#include "ui/addressbook/address_entry_window.h"
#include "ui/addressbook/address_lists.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {

// Refuses when there is no current folder. The number that AddABEntry returns becomes the new
// item's key, and the list is sorted again so that the item lands in name order.
void AddressBookWindow::addEntryClick() {
    const std::string folder = selectedFolder();
    if (folder.empty()) {
        ProgSound(sound::kRefused);
        return;
    }
    AddressEntryWindow window(this);
    if (!runEntryWindow(window)) return;
    const addressbook::ABEntry entry = window.entry();
    const int number = addressbook::AddABEntry(entry, folder);
    lvAddresses_->setCurrentItem(addEntryItem(number, entry.name, entry.mail));
    sortEntries();
    // The list now holds at least the new entry, so Delete is usable.
    button(Button::Delete)->setCaptionEnabled(true);
    ProgSound(sound::kWorkDone);
}

void AddressBookWindow::propertiesClick() {
    QTreeWidgetItem* item = lvAddresses_->currentItem();
    if (!item) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    // The item key "Address<n>" gives the record number within the current folder.
    const int number = RecordNumberOfKey(ItemKey(item));
    const std::string folder = selectedFolder();
    AddressEntryWindow window(this);
    window.setEntry(addressbook::GetABEntry(number, folder));
    if (!runEntryWindow(window)) return;
    const addressbook::ABEntry entry = window.entry();
    addressbook::ChangeABEntry(number, entry, folder);
    // filling_ keeps the itemChanged handler from taking these setText calls for a rename by the
    // user.
    filling_ = true;
    item->setText(0, FromUtf8(entry.name));
    item->setText(1, FromUtf8(entry.mail));
    filling_ = false;
    ProgSound(sound::kWorkDone);
}

// Runs from itemChanged after the user edits a name in the list. The stored entry is read, only
// its name is replaced, and it is written back under the same number.
void AddressBookWindow::renameEntry(QTreeWidgetItem* item) {
    const int number = RecordNumberOfKey(ItemKey(item));
    const std::string folder = selectedFolder();
    addressbook::ABEntry entry = addressbook::GetABEntry(number, folder);
    entry.name = ToUtf8(item->text(0));
    addressbook::ChangeABEntry(number, entry, folder);
    // Only the name is edited in the list; the address column shows the stored one.
    filling_ = true;
    item->setText(1, FromUtf8(entry.mail));
    filling_ = false;
}

void AddressBookWindow::deleteEntriesClick() {
    const QList<QTreeWidgetItem*> selected = lvAddresses_->selectedItems();
    if (!button(Button::Delete)->isCaptionEnabled() || selected.isEmpty()) {
        ProgSound(sound::kRefused);
        return;
    }
    const std::string answer = OrvMsgBox("Do you really want to delete the selected address(es)?",
                                         "Yes;No", "Delete contacts?", ExtraControl::None, "");
    // The answer carries the index of the pressed button, and 1 is "Yes".
    if (AnswerButton(answer) != 1) return;
    const std::string folder = selectedFolder();
    // Rows are walked from the end, so deleting an item does not shift the rows still to be
    // visited.
    for (int row = lvAddresses_->topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem* item = lvAddresses_->topLevelItem(row);
        if (!item->isSelected()) continue;
        addressbook::DeleteABEntry(RecordNumberOfKey(ItemKey(item)), folder);
        delete item;
    }
    // Delete stays usable only while entries remain in the list.
    button(Button::Delete)->setCaptionEnabled(lvAddresses_->topLevelItemCount() > 0);
}

void AddressBookWindow::entryClick() {
    button(Button::Delete)->setCaptionEnabled(true);
}

// With a compose window as target, a double click adds the selection to its To field; otherwise
// the selection starts a new message, and the window closes.
void AddressBookWindow::entryDoubleClick() {
    if (options_.target) {
        addToTarget(RecipientTarget::Field::To);
        return;
    }
    const std::vector<std::string> recipients = selectedRecipients();
    if (!recipients.empty()) newMessageTo(addressbook::JoinRecipients(recipients));
}

void AddressBookWindow::searchClick() {
    const int count = lvAddresses_->topLevelItemCount();
    if (selectedFolder().empty() || count == 0) {
        ProgSound(sound::kRefused);
        return;
    }
    const std::string answer = OrvMsgBox(
        "Please enter the e-mail address, name or address you are searching for:", "OK;Cancel",
        "Search for address", ExtraControl::InputLine, "");
    if (AnswerButton(answer) != 1) return;
    const std::string wanted = AnswerValue(answer);
    const std::string folder = selectedFolder();
    // The search starts at the current row itself, or at row 0 when there is no current item,
    // because indexOfTopLevelItem then gives -1. It runs to the end of the list without wrapping.
    const int first = std::max(0, lvAddresses_->indexOfTopLevelItem(lvAddresses_->currentItem()));
    for (int row = first; row < count; ++row) {
        QTreeWidgetItem* item = lvAddresses_->topLevelItem(row);
        const addressbook::ABEntry entry =
            addressbook::GetABEntry(RecordNumberOfKey(ItemKey(item)), folder);
        // The match is tested against the stored entry, not against the two columns shown.
        if (addressbook::EntryContains(entry, wanted)) {
            lvAddresses_->clearSelection();
            lvAddresses_->setCurrentItem(item);
            item->setSelected(true);
            lvAddresses_->scrollToItem(item);
            return;
        }
    }
    OrvMsgBox("Could not find search string.", "OK", "Not found", ExtraControl::None, "");
}

// Runs when entries are dropped on a folder node; a drop on no folder or on the shown folder is
// ignored. All entries are read first, added together to the target, and then each is deleted from
// the current folder and its item removed.
void AddressBookWindow::moveEntries(const std::vector<std::string>& keys,
                                    const std::string& folder) {
    const std::string current = selectedFolder();
    if (folder.empty() || folder == current) return;
    std::vector<addressbook::ABEntry> moved;
    for (const std::string& key : keys)
        moved.push_back(addressbook::GetABEntry(RecordNumberOfKey(key), current));
    addressbook::AddABEntries(moved, folder);
    for (const std::string& key : keys) {
        addressbook::DeleteABEntry(RecordNumberOfKey(key), current);
        for (int row = 0; row < lvAddresses_->topLevelItemCount(); ++row) {
            if (ItemKey(lvAddresses_->topLevelItem(row)) == key) {
                delete lvAddresses_->topLevelItem(row);
                break;
            }
        }
    }
}

// Recipients come from the text of the list's two columns, not from the store, and are kept in row
// order.
std::vector<std::string> AddressBookWindow::selectedRecipients() const {
    std::vector<std::string> recipients;
    for (int row = 0; row < lvAddresses_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvAddresses_->topLevelItem(row);
        if (!item->isSelected()) continue;
        addressbook::ABEntry entry;
        entry.name = ToUtf8(item->text(0));
        entry.mail = ToUtf8(item->text(1));
        recipients.push_back(addressbook::RecipientOf(entry));
    }
    return recipients;
}

void AddressBookWindow::addToTargetClick(RecipientTarget::Field field) {
    if (!options_.target) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    addToTarget(field);
}

void AddressBookWindow::addToTarget(RecipientTarget::Field field) {
    const std::vector<std::string> recipients = selectedRecipients();
    if (recipients.empty()) {
        ProgSound(sound::kRefused);
        return;
    }
    options_.target->AddRecipients(field, recipients);
    ProgSound(sound::kWorkDone);
}

void AddressBookWindow::clipboardClick() {
    ProgSound(sound::kClick);
    const std::vector<std::string> recipients = selectedRecipients();
    if (recipients.empty()) {
        ProgSound(sound::kRefused);
        return;
    }
    // The selected recipients go to the clipboard as one joined text.
    QGuiApplication::clipboard()->setText(FromUtf8(addressbook::JoinRecipients(recipients)));
}

// The window closes even when no newMessage callback is set.
void AddressBookWindow::newMessageTo(const std::string& recipients) {
    if (options_.newMessage) options_.newMessage(recipients);
    close();
}

}  // namespace orv::ui
