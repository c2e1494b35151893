// How the rest of the program reaches the address book: opening the window, adding a
// message's author or a mail link's address, and converting old address books at start-up.
#pragma once

#include <QRect>
#include <functional>
#include <string>

#include "ui/addressbook/address_book_window.h"

class QWidget;

namespace orv::ui {

// Opens a new address book window owned by `owner` (deleted when closed), placed on
// `geometry` when it is valid, and loads it.
AddressBookWindow* OpenAddressBook(QWidget* owner, AddressBookOptions options,
                                   const QRect& geometry = {});

// "Add author to address book": the name (cut to 60 characters) and address (cut to 75)
// are stored in the folder "Main" at once.
void AddAuthorToAddressBook(const std::string& name, const std::string& address);

// "Add to Address Book" of a mail link: the entry window opens with the address (without a
// leading "mailto:" in any case) and the name; unless it is cancelled, the entry is added to
// the folder "Main". True when it was added. `run` shows the window modally (tests fill it).
bool AddToAddressBook(QWidget* parent, const std::string& name, const std::string& address,
                      const std::function<bool(AddressEntryWindow&)>& run = {});

// Start-up: converts the old address books (".oab") with the busy pointer shown, then
// deletes them.
void ConvertOldAddressBooks();

}  // namespace orv::ui
