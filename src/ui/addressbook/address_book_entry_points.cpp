/*
 * Free functions through which other windows reach the address book. They open a window that
 * deletes itself when closed, store a message author or a mail link's address in the Main folder,
 * and convert legacy address books.
 */
#include "ui/addressbook/address_book_entry_points.h"

#include "addressbook/address_store.h"
#include "addressbook/legacy_address_books.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "ui/addressbook/address_entry_window.h"
#include "ui/desktop/busy_pointer.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

constexpr char kMailtoPrefix[] = "mailto:";

// The text cut to at most that many characters.
std::string FirstCharacters(const std::string& text, int characters) {
    // The text is cut in QString units after decoding from UTF-8, so a multi-byte UTF-8 sequence
    // is never split.
    return ToUtf8(FromUtf8(text).left(characters));
}

}  // namespace

AddressBookWindow* OpenAddressBook(QWidget* owner, AddressBookOptions options,
                                   const QRect& geometry) {
    auto* window = new AddressBookWindow(std::move(options), owner);
    // The window deletes itself when closed, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (geometry.isValid()) window->setGeometry(geometry);
    window->show();
    // The tree and the Main folder's entries are filled only after the window is shown.
    window->load();
    return window;
}

void AddAuthorToAddressBook(const std::string& name, const std::string& address) {
    addressbook::ABEntry entry;
    entry.name = FirstCharacters(name, static_cast<int>(addressbook::record::kNameWidth));
    entry.mail = FirstCharacters(address, static_cast<int>(addressbook::record::kMailWidth));
    addressbook::AddABEntry(entry, addressbook::kMainFolder);
    ProgSound(sound::kWorkDone);
}

bool AddToAddressBook(QWidget* parent, const std::string& name, const std::string& address,
                      const std::function<bool(AddressEntryWindow&)>& run) {
    addressbook::ABEntry entry;
    entry.name = name;
    // sizeof counts the terminating NUL, so subtracting 1 gives 7, the length of "mailto:", which
    // is cut from the front.
    entry.mail = StartsWithNoCase(address, kMailtoPrefix) ? address.substr(sizeof kMailtoPrefix - 1)
                                                          : address;
    AddressEntryWindow window(parent);
    window.setEntry(entry);
    // A given `run` replaces the modal dialog, and its result decides whether the entry is added.
    const bool ok = run ? run(window) : window.showModalCentered() == QDialog::Accepted;
    if (!ok) return false;
    addressbook::AddABEntry(window.entry(), addressbook::kMainFolder);
    ProgSound(sound::kWorkDone);
    return true;
}

void ConvertOldAddressBooks() {
    // The busy pointer appears only when there is something to convert, and it stays for the
    // lifetime of `busy`.
    if (addressbook::LegacyAddressBooks().empty()) return;
    const BusyPointer busy;
    addressbook::ConvertLegacyAddressBooks();
}

}  // namespace orv::ui
