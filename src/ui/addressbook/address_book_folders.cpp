// The folder commands of the address book window: new, rename, delete, and a double click.
#include <QTreeWidgetItem>

#include "addressbook/address_entries.h"
#include "addressbook/address_folders.h"
#include "addressbook/address_store.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "ui/addressbook/address_book_window.h"
#include "ui/addressbook/address_lists.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {

void AddressBookWindow::newFolderClick() {
    ProgSound(sound::kClick);
    const std::string answer =
        OrvMsgBox("Please enter the name of the folder you wish to create:", "OK;Cancel",
                  "Create folder", ExtraControl::InputLine, "New folder");
    // A cancelled dialog or a name that is empty after trimming creates nothing.
    const std::string name = Trim(AnswerValue(answer));
    if (AnswerButton(answer) != 1 || name.empty()) return;
    if (!addressbook::IsValidFolderName(name)) {
        OrvMsgBox(addressbook::kNewFolderLettersRefused, "OK", "New Folder", ExtraControl::None,
                  "");
        return;
    }
    // The stored name comes from FreeFolderName and can differ from the typed one; the node shows
    // the stored name.
    const std::string folder = addressbook::FreeFolderName(name);
    addressbook::CreateAddressFolder(folder);
    addFolderNode(folder);
    // Folder nodes are children of the Main root and are kept in name order.
    lstFolders_->topLevelItem(0)->sortChildren(0, Qt::AscendingOrder);
}

// Runs from itemChanged after an in-place edit, while the item key still holds the old name. Every
// refusal shows the old name again with filling_ set, so that putting it back does not call this
// method again.
void AddressBookWindow::renameFolder(QTreeWidgetItem* item, const QString& newName) {
    const std::string key = ItemKey(item);
    const std::string name = ToUtf8(newName);
    if (name == key || key.empty()) return;
    const auto revert = [this, item, &key] {
        filling_ = true;
        item->setText(0, FromUtf8(key));
        filling_ = false;
    };
    // An empty name is refused, and Main itself cannot be renamed.
    if (name.empty() || EqualsNoCase(key, addressbook::kMainFolder)) {
        revert();
        return;
    }
    if (!addressbook::IsValidFolderName(name)) {
        OrvMsgBox(addressbook::kRenameLettersRefused, "OK", "Error", ExtraControl::None, "");
        revert();
        return;
    }
    if (addressbook::AddressFolderExists(name)) {
        OrvMsgBox("This folder does already exist.", "OK", "Cannot rename", ExtraControl::None, "");
        revert();
        return;
    }
    if (!addressbook::RenameAddressFolder(key, name)) {
        revert();
        return;
    }
    filling_ = true;
    // The key follows the new name only after the store has renamed the folder.
    item->setData(0, kItemKeyRole, newName);
    filling_ = false;
    // shownFolder_ follows the rename, so selectFolder does not read the folder again.
    if (shownFolder_ == key) shownFolder_ = name;
}

void AddressBookWindow::deleteFolderClick() {
    const std::string name = selectedFolder();
    if (name.empty() || EqualsNoCase(name, addressbook::kMainFolder) ||
        !addressbook::AddressFolderExists(name)) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    const std::string answer = OrvMsgBox(
        "Do you really want to delete the address book folder " + name + " and all its contents?",
        "No;Yes", "Delete?", ExtraControl::None, "");
    // The buttons are "No;Yes", so only 2 confirms.
    if (AnswerButton(answer) != 2) return;
    addressbook::DeleteAddressFolder(name);
    delete lstFolders_->currentItem();
    lvAddresses_->clear();
    // When deleting the node leaves no current item, the Main root becomes current; the entries
    // are then shown for whichever folder is current.
    if (!lstFolders_->currentItem()) lstFolders_->setCurrentItem(lstFolders_->topLevelItem(0));
    showEntries(selectedFolder());
}

// A double click selects every entry of the folder and hands them to the compose window's To
// field, or to a new message.
void AddressBookWindow::folderDoubleClick(const std::string& key) {
    selectFolder(key);
    lvAddresses_->selectAll();
    if (options_.target) {
        addToTarget(RecipientTarget::Field::To);
        return;
    }
    const std::vector<std::string> recipients = selectedRecipients();
    if (!recipients.empty()) newMessageTo(addressbook::JoinRecipients(recipients));
}

}  // namespace orv::ui
