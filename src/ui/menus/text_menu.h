// The text menu (mnuRTF): cut, copy, paste and select all for the text under the mouse, the
// link under the mouse for the clipboard or the address book, and, in the texts the user
// writes, the stardate, the four signatures and the typing sound. One menu serves the main
// window's message text, a compose window's text, the HTML editing window and the HTML view;
// each of them prepares it for itself right before it pops up.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "ui/menus/text_targets.h"
#include "ui/menus/themed_menu.h"

class QWebEngineView;

namespace orv::ui {

class RichTextBox;

class TextMenu : public ThemedMenu {
    Q_OBJECT

  public:
    explicit TextMenu(QWidget* parent = nullptr);

    // The states of the four places. The editing commands act on the control given here.
    void prepareForMessageText(RichTextBox* box);
    void prepareForComposeText(OwnPasteWindow* window, RichTextBox* box);
    void prepareForHtmlEditor(HtmlTextControl* control);
    void prepareForHtmlView(QWebEngineView* view, const QString& link);

    // The main window's message text: the link under the mouse goes into the tag of "Copy
    // link" and, when it addresses mail, into the tag of "Add to Address Book"; "" (the mouse
    // elsewhere) clears both.
    void setHoveredLink(const QString& link);

    ThemedMenu* signatureMenu() const { return signatures_; }

    // The compose window whose text the menu was opened in: "Paste" runs that window's own
    // paste handling. None outside a compose window's text.
    QPointer<QWidget> CurrNewMessage;
    // The rich text box or HTML editing control that "Insert signature" writes into; cleared
    // after each insertion.
    QPointer<QWidget> InsertSigObject;
    // "Add to Address Book": offers the address of the mail link to the address book, over
    // the window the menu was opened in. The main window installs it; unset, the item does
    // nothing.
    std::function<void(QWidget* window, const std::string& address)> addToAddressBook;

  private:
    enum class EditCommand { Cut, Copy, Paste, SelectAll };
    struct ItemStates {
        bool cut = false;
        bool copy = false;
        bool copyLink = false;
        bool paste = false;
        bool addToAddressBook = false;
        bool editingItems = false;  // stardate, signatures, separator, sound
    };

    void buildItems();
    void connectCommands();
    void applyStates(QWidget* target, const ItemStates& states);
    void captionSignatures();
    void editCommand(EditCommand command);
    void pasteClick();
    void copyLinkClick();
    void addToAddressBookClick();
    void insertStardateClick();
    void insertSignatureClick(int index);
    void soundClick(bool checked);

    ThemedMenu* signatures_ = nullptr;
    // The control the editing commands act on, as its own keys would.
    QPointer<QWidget> target_;
};

// The program's one text menu, made on first use.
TextMenu& SharedTextMenu();

// Signature text number index (0 to 3) in the form a plain text takes it and, wrapped in
// "<p>", in the form an HTML text takes it; both empty when the signature is.
struct SignatureForms {
    std::string plain;
    std::string html;
};
SignatureForms SignatureToInsert(int index);

}  // namespace orv::ui
