// The main window's way into the address book: the "Addresses" button.
#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/addressbook/address_book_entry_points.h"
#include "ui/main_window/main_window.h"
#include "ui/theme/list_icons.h"

namespace orv::ui {

void MainWindow::addressesClick() {
    ProgSound(sound::kClick);
    AddressBookOptions options;
    options.folderIcon = ListImage("FolderClosed");
    // Without a compose window to fill, a double click starts a new message.
    options.newMessage = [this](const std::string& recipients) {
        MailtoFields fields;
        fields.to = recipients;
        NewMessage(fields, false);
    };
    OpenAddressBook(this, std::move(options), geometry());
}

}  // namespace orv::ui
