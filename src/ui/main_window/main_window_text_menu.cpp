// The text menu of the main window's message text: the link under the mouse is kept in the
// menu's tags while the mouse stays on it, and a right click opens the menu. The main window
// also gives the menu its way into the address book.
#include "ui/addressbook/address_book_entry_points.h"
#include "ui/desktop/qt_text.h"
#include "ui/main_window/main_window.h"
#include "ui/menus/text_menu.h"
#include "ui/message_view/message_frame.h"

namespace orv::ui {

void MainWindow::connectTextMenu() {
    connect(messageFrame_, &MessageFrame::hoveredLinkChanged, this,
            [](const std::string& link) { SharedTextMenu().setHoveredLink(FromUtf8(link)); });
    connect(messageFrame_, &MessageFrame::textMenuRequested, this,
            &MainWindow::showMessageTextMenu);
    // The entry point takes a leading "mailto:" (any case) off the address.
    SharedTextMenu().addToAddressBook = [](QWidget* window, const std::string& address) {
        AddToAddressBook(window, "", address);
    };
}

void MainWindow::showMessageTextMenu(const QPoint& globalPos) {
    TextMenu& menu = SharedTextMenu();
    menu.prepareForMessageText(messageFrame_->textBox());
    menu.popupAt(globalPos);
}

}  // namespace orv::ui
