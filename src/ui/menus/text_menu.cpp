/*
 * Implements the text context menu shared by message views, compose boxes, HTML editors and HTML
 * views. Before each show the caller runs one prepare function. It records the control in target_,
 * sets CurrNewMessage and InsertSigObject where they apply, and enables or hides items through
 * applyStates; the item handlers then act on those recorded controls. The link items carry their
 * link in the action's data. SharedTextMenu hands out one instance, and SignatureToInsert builds
 * the text and HTML forms of a signature.
 */
#include "ui/menus/text_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QTextEdit>
#include <QWebEngineView>

#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "display/html_encode.h"
#include "display/html_to_text.h"
#include "display/link_marks.h"
#include "message/signature.h"
#include "message/stardate.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/rich_text_box.h"

namespace orv::ui {
namespace {

const QString kSignatureItem = QStringLiteral("mnuInsSig");

std::string SignatureName(int index) {
    return ReadSetting(setting::kSignatureName, index);
}

bool HasSelection(const RichTextBox* box) {
    return box && box->selectionLength() > 0;
}

}  // namespace

TextMenu::TextMenu(QWidget* parent)
    : ThemedMenu(QStringLiteral("mnuRTF"), QStringLiteral("RTF"), parent) {
    // connectCommands looks the items up by name, so buildItems must run first.
    buildItems();
    connectCommands();
}

void TextMenu::buildItems() {
    addItem(QStringLiteral("mnuRTFCut"), QStringLiteral("&Cut"),
            QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(QStringLiteral("mnuRTFCopy"), QStringLiteral("C&opy"),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    // Disabled and hidden at first; the prepare functions enable Copy link and show Add to Address
    // Book only where a link applies.
    addItem(QStringLiteral("mnuRTFCopyLink"), QStringLiteral("Copy &link"))->setEnabled(false);
    addItem(QStringLiteral("mnuRTFPaste"), QStringLiteral("&Paste"),
            QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    addItem(QStringLiteral("mnuRTFSelect"), QStringLiteral("S&elect all"),
            QKeySequence(Qt::CTRL | Qt::Key_A));
    addItem(QStringLiteral("mnuAddToAB"), QStringLiteral("&Add to Address Book"))
        ->setVisible(false);
    addItem(QStringLiteral("mnuRTFInsSD"), QStringLiteral("&Insert stardate"),
            QKeySequence(Qt::Key_F6));
    signatures_ = addSubMenu(QStringLiteral("mnuInsSigs"), QStringLiteral("I&nsert signature"));
    // One placeholder per signature slot; each time the submenu opens, captionSignatures replaces
    // the "Sig n" captions with the configured names.
    for (int index = 0; index < setting::kSignatureCount; ++index)
        signatures_->addIndexedItem(kSignatureItem, index, QStringLiteral("Sig %1").arg(index + 1));
    addNamedSeparator(QStringLiteral("mnuTrenn2"));
    QAction* sound = addItem(QStringLiteral("mnuRTFSound"), QStringLiteral("&Sound while editing"));
    sound->setCheckable(true);
    sound->setChecked(true);
}

void TextMenu::connectCommands() {
    const auto onClick = [this](const char* name, auto command) {
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this, command);
    };
    onClick("mnuRTFCut", [this] { editCommand(EditCommand::Cut); });
    onClick("mnuRTFCopy", [this] { editCommand(EditCommand::Copy); });
    onClick("mnuRTFSelect", [this] { editCommand(EditCommand::SelectAll); });
    onClick("mnuRTFPaste", [this] { pasteClick(); });
    onClick("mnuRTFCopyLink", [this] { copyLinkClick(); });
    onClick("mnuAddToAB", [this] { addToAddressBookClick(); });
    onClick("mnuRTFInsSD", [this] { insertStardateClick(); });
    onClick("mnuRTFSound", [this](bool checked) { soundClick(checked); });
    for (int index = 0; index < setting::kSignatureCount; ++index)
        connect(signatures_->indexedItem(kSignatureItem, index), &QAction::triggered, this,
                [this, index] { insertSignatureClick(index); });
    connect(signatures_, &QMenu::aboutToShow, this, &TextMenu::captionSignatures);
}

void TextMenu::prepareForMessageText(RichTextBox* box) {
    CurrNewMessage = nullptr;
    // Copy link and Add to Address Book are turned on only when a link is already stored in their
    // data. Cut, paste and the editing items are not requested here.
    applyStates(
        box,
        {.copy = HasSelection(box),
         .copyLink = !item(QStringLiteral("mnuRTFCopyLink"))->data().toString().isEmpty(),
         .addToAddressBook = !item(QStringLiteral("mnuAddToAB"))->data().toString().isEmpty()});
}

void TextMenu::prepareForComposeText(OwnPasteWindow* window, RichTextBox* box) {
    // The window becomes the paste target and the box the signature target, so Paste goes to the
    // window's pasteClipboard rather than to the box.
    CurrNewMessage = dynamic_cast<QWidget*>(window);
    InsertSigObject = box;
    applyStates(box, {.cut = true, .copy = HasSelection(box), .paste = true, .editingItems = true});
}

// No compose window's paste handling here: "Paste" goes into the editing control the menu was
// opened on, never into the compose window whose text menu was opened last.
void TextMenu::prepareForHtmlEditor(HtmlTextControl* control) {
    auto* widget = dynamic_cast<QWidget*>(control);
    CurrNewMessage = nullptr;
    InsertSigObject = widget;
    applyStates(widget, {.cut = true, .copy = true, .paste = true, .editingItems = true});
}

void TextMenu::prepareForHtmlView(QWebEngineView* view, const QString& link) {
    CurrNewMessage = nullptr;
    // The link is stored whether or not it is a mail address. Both link items are turned on for
    // the view, while Cut, Copy and Paste are not requested.
    item(QStringLiteral("mnuRTFCopyLink"))->setData(link);
    item(QStringLiteral("mnuAddToAB"))->setData(link);
    applyStates(view, {.copyLink = true, .addToAddressBook = true});
}

void TextMenu::setHoveredLink(const QString& link) {
    item(QStringLiteral("mnuRTFCopyLink"))->setData(link);
    // Add to Address Book only keeps mail links; any other link, or none, clears its data, so
    // prepareForMessageText leaves the item hidden.
    const bool mail = !link.isEmpty() && IsMailLink(ToUtf8(link));
    item(QStringLiteral("mnuAddToAB"))->setData(mail ? link : QString());
}

void TextMenu::applyStates(QWidget* target, const ItemStates& states) {
    // Every later edit, stardate and address-book command reads target_, until the next prepare
    // replaces it.
    target_ = target;
    item(QStringLiteral("mnuRTFCut"))->setEnabled(states.cut);
    item(QStringLiteral("mnuRTFCopy"))->setEnabled(states.copy);
    item(QStringLiteral("mnuRTFCopyLink"))->setEnabled(states.copyLink);
    item(QStringLiteral("mnuRTFPaste"))->setEnabled(states.paste);
    item(QStringLiteral("mnuAddToAB"))->setVisible(states.addToAddressBook);
    for (const char* name : {"mnuRTFInsSD", "mnuInsSigs", "mnuTrenn2", "mnuRTFSound"})
        item(QString::fromLatin1(name))->setVisible(states.editingItems);
    item(QStringLiteral("mnuRTFSound"))->setChecked(ReadSetting(setting::kEditsound));
}

void TextMenu::captionSignatures() {
    for (int index = 0; index < setting::kSignatureCount; ++index)
        signatures_->indexedItem(kSignatureItem, index)->setText(FromUtf8(SignatureName(index)));
}

// The focused control's own handling of Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+A.
void TextMenu::editCommand(EditCommand command) {
    if (!target_) return;
    // The array is indexed by the command's integer value, so its order has to follow
    // EditCommand's order.
    if (auto* web = qobject_cast<QWebEngineView*>(target_.data())) {
        static constexpr QWebEnginePage::WebAction kActions[] = {
            QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste,
            QWebEnginePage::SelectAll};
        web->triggerPageAction(kActions[static_cast<int>(command)]);
        return;
    }
    // A widget with a focus proxy is served through that proxy; if the result is not a QTextEdit,
    // the command does nothing.
    QWidget* editor = target_->focusProxy() ? target_->focusProxy() : target_.data();
    auto* edit = qobject_cast<QTextEdit*>(editor);
    if (!edit) return;
    switch (command) {
        case EditCommand::Cut:
            return edit->cut();
        case EditCommand::Copy:
            return edit->copy();
        case EditCommand::Paste:
            return edit->paste();
        case EditCommand::SelectAll:
            return edit->selectAll();
    }
}

void TextMenu::pasteClick() {
    // A compose window set by prepareForComposeText pastes with its own handling; otherwise the
    // target control pastes.
    if (auto* window = dynamic_cast<OwnPasteWindow*>(CurrNewMessage.data()))
        return window->pasteClipboard();
    editCommand(EditCommand::Paste);
}

void TextMenu::copyLinkClick() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(item(QStringLiteral("mnuRTFCopyLink"))->data().toString());
}

void TextMenu::addToAddressBookClick() {
    const std::string address = ToUtf8(item(QStringLiteral("mnuAddToAB"))->data().toString());
    // Nothing happens when no handler is set. The handler gets the target's top-level window, or
    // null once the target is gone.
    if (addToAddressBook) addToAddressBook(target_ ? target_->window() : nullptr, address);
}

void TextMenu::insertStardateClick() {
    // Only a RichTextBox or an HtmlTextControl can take the stardate; for any other target, such
    // as a web view, nothing is inserted.
    if (auto* box = qobject_cast<RichTextBox*>(target_.data()))
        box->insertAtCaret(CurrentStardate());
    else if (auto* control = dynamic_cast<HtmlTextControl*>(target_.data()))
        control->typeText(CurrentStardate());
}

void TextMenu::insertSignatureClick(int index) {
    const SignatureForms forms = SignatureToInsert(index);
    // A signature that is empty in both forms inserts nothing and leaves InsertSigObject set.
    if (forms.plain.empty() && forms.html.empty()) return;
    if (auto* box = qobject_cast<RichTextBox*>(InsertSigObject.data()))
        box->insertAtCaret(forms.plain);
    else if (auto* control = dynamic_cast<HtmlTextControl*>(InsertSigObject.data()))
        control->insertHTML(forms.html);
    // Clearing the target means a second signature needs a new prepare; without one, both casts
    // fail and nothing is inserted.
    InsertSigObject = nullptr;
}

void TextMenu::soundClick(bool checked) {
    WriteSetting(setting::kEditsound, checked);
}

TextMenu& SharedTextMenu() {
    // QPointer turns null when the menu is deleted, so a call after aboutToQuit builds a new menu.
    // The connection uses the menu as its context, so it ends with the menu.
    static QPointer<TextMenu> menu;
    if (!menu) {
        menu = new TextMenu;
        // Gone before the application, like every window.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, menu, [] { delete menu.data(); });
    }
    return *menu;
}

SignatureForms SignatureToInsert(int index) {
    std::string sig = GetSignature(index);
    if (sig.empty()) return {};
    // HTML signatures have their "<!--Stardate-->" marker replaced before both forms are built, so
    // the text form from HTML2Text also carries the date. Plain signatures are used as they are,
    // and HTMLEncode is applied inside the paragraph for the HTML form.
    if (IsHTMLSignature(sig)) {
        sig = ReplaceChars(sig, "<!--Stardate-->", CurrentStardate());
        return {HTML2Text(sig), "<p>" + sig + "</p>"};
    }
    return {sig, "<p>" + HTMLEncode(sig) + "</p>"};
}

}  // namespace orv::ui
