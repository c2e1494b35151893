// The compose window (frmNewMessage): sender account, recipients, subject, signature,
// attachments and the text, plain in the rich text box or HTML in the HTML editing window.
// Send builds the source with MakeMailSource and stores it in the Outbox (left button) or
// the Drafts folder (right button). While it has changes, a copy goes into Drafts every minute
// (ComposeAutosave). Several can be open at once; while one is open the program does not end.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "message/message_composer.h"
#include "ui/addressbook/recipient_target.h"
#include "ui/compose/stored_draft.h"
#include "ui/menus/text_targets.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;

namespace orv::ui {

class BarButton;
class ComposeAutosave;
class HtmlEditor;
class RichTextBox;

// The arguments of NewMessage; every one may be empty. `attachment` is accepted and not used.
struct NewMessageArgs {
    std::string subject;
    std::string recipient;
    std::string ccRecipient;
    std::string bccRecipient;
    std::string body;
    std::string attachment;
    std::string specialHeaders;
    std::string from;
    // A stationery tag in place of the default one (a file, a character of code 0 and a text
    // to add): how an unsent HTML message is handed over for editing.
    std::string stationery;
    // Whether the settings (StandardHTML, StandardStationary) choose the start while
    // `stationery` is empty. The New Message menu makes its own choice: without it, an empty
    // `stationery` starts in plain text.
    bool defaultStationery = true;
};

// The stationery of the program's HTML in standard colours (black on white), as opposed to
// "HTML " + text for its own colours.
inline const std::string kStandardColorsStationery = "Standard";

// What the window does outside itself, set by the main window.
struct ComposeHooks {
    // Opens the address book next to the window for picking recipients.
    std::function<void(class ComposeWindow*)> openAddressBook;
    // After a message was stored: the focus goes back to the main window's folder tree.
    std::function<void()> messageStored;
    // After a message was queued in the Outbox for the account (its key): sent at once when
    // the user wants it so.
    std::function<void(const std::string& accountKey)> messageQueued;
};
ComposeHooks& ComposeWindowHooks();

class ComposeWindow : public QWidget, public RecipientTarget, public OwnPasteWindow {
    Q_OBJECT

  public:
    explicit ComposeWindow(QWidget* parent = nullptr);
    ~ComposeWindow() override;

    // Loads the window: accounts, signatures, font, the stored message named by editTag
    // ("DelMsgMessage12#Outbox"), then the stationery. False when there is no account: the
    // window has then told the user and closed.
    bool loadWindow(const std::string& stationeryTag, const std::string& editTag = "");
    // Fills the fields from NewMessage's arguments (after loading).
    void fill(const NewMessageArgs& args, bool startsInHTML);

    // RecipientTarget: the address book's choice, added to the To, CC or BCC row.
    void AddRecipients(Field field, const std::vector<std::string>& entries) override;

    // Commands.
    void sendClick(bool rightButton);
    void cancelClick();
    void attachClick();
    // Attaches the file; false when it was not attached.
    bool attachFile(const std::string& path);
    void removeSelectedAttachment();
    // An attachment carried over from a shown message: listed under its name, with the size
    // of its data after it when withSize is set.
    void addCarriedAttachment(const std::string& key, const std::string& name,
                              const std::string& part, bool withSize);
    void ccBccClick();
    void addressesClick();
    void htmlClick();
    // Switches to HTML with the stationery tag ("" for a new document); false when declined.
    bool switchToHTML(const std::string& stationeryTag);
    bool switchToPlain();
    void minimizeClick();
    void insertStardate();
    // Pastes the clipboard as Ctrl+V does: as plain text into the text box, or into the HTML
    // editing window while there is one.
    void pasteClipboard() override;

    // State and parts, for the main window and tests.
    bool modified() const { return modified_; }
    bool sending() const { return sending_; }
    bool isHTML() const { return htmlEditor_ != nullptr; }
    // The stored message this window replaces when it is sent; a draft from Drafts is handed
    // to the automatic copy instead, which replaces it.
    const EditedMessage& editedMessage() const { return edited_; }
    ComposeAutosave* autosave() const { return autosave_; }
    const std::vector<std::string>& accountKeys() const { return accountKeys_; }
    const std::string& specialHeaders() const { return specialHeaders_; }
    QComboBox* fromBox() const { return cmbFrom_; }
    QLineEdit* toBox() const { return txtRecipient_; }
    QLineEdit* ccBox() const { return txtCC_; }
    QLineEdit* bccBox() const { return txtBCC_; }
    QLineEdit* subjectBox() const { return txtSubject_; }
    QComboBox* signatureBox() const { return cmbSignature_; }
    QListWidget* attachmentList() const { return lvAttachments_; }
    RichTextBox* textBox() const { return txtMsg_; }
    HtmlEditor* htmlEditor() const { return htmlEditor_; }
    QLabel* characterCounter() const { return lblNoChars_; }
    QLabel* titleLabel() const { return lblTitle_; }
    BarButton* htmlButton() const { return imHTML_; }
    BarButton* sendButton() const { return ptSend_; }
    // The finished attachment parts, in list order.
    std::vector<std::string> attachmentParts() const;
    // The window's message as Send hands it to MakeMailSource.
    MailDraft currentDraft();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildHeaders();
    void buildMessageArea();
    void buildButtons();
    void connectControls();
    void layoutWindow();
    bool fillAccounts();
    void fillSignatures();
    void accountChosen(int index);
    void loadStoredMessage(const EditedMessage& edited);
    void takeStoredPictures(StoredDraft& draft);
    void addAttachmentEntry(const std::string& key, const std::string& name,
                            const std::string& part);
    void textChanged();
    void subjectChanged(const QString& subject);
    void showCcBcc(bool shown);
    bool askHTMLWarning();
    std::string startingDocument(const std::string& stationeryTag);
    std::string stationeryDocument(const std::string& path, const std::string& body);
    std::string newDocument() const;
    bool attachmentForgotten();
    std::string currentText();
    bool handleTextKey(QKeyEvent* key);
    bool handleDrop(QObject* watched, QEvent* event);
    void showTextMenu(const QPoint& at);
    void createHtmlEditor();
    void closeWindow();

    QWidget* ptHeaders_;
    QComboBox* cmbFrom_;
    QLineEdit* txtRecipient_;
    QLineEdit* txtCC_;
    QLineEdit* txtBCC_;
    QLineEdit* txtSubject_;
    QComboBox* cmbSignature_;
    QListWidget* lvAttachments_;
    QLabel* lblAttachments_;
    std::vector<QLabel*> rowLabels_;
    BarButton* imHTML_;
    BarButton* imCCBCC_;
    BarButton* imAttach_;
    BarButton* imAB_;
    BarButton* ptSend_;
    BarButton* ptCancel_;
    QWidget* ptMessage_;
    RichTextBox* txtMsg_;
    QTextEdit* textEdit_;
    QLabel* lblNoChars_;
    QLabel* lblTitle_;
    BarButton* imMinimize_;
    HtmlEditor* htmlEditor_ = nullptr;
    ComposeAutosave* autosave_ = nullptr;

    std::vector<std::string> accountKeys_;
    std::string specialHeaders_;
    EditedMessage edited_;
    bool modified_ = false;
    bool sending_ = false;
    bool ccBccShown_ = false;
    bool loading_ = false;
};

// Opens a new compose window with the values (NewMessage); nullptr when it closed at once
// because there is no account. editTag names a stored message to edit ("" for none).
ComposeWindow* NewMessage(const NewMessageArgs& args, const std::string& editTag = "");

}  // namespace orv::ui
