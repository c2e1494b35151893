// The address book window and the entry window offscreen on a temporary data folder: adding,
// editing, deleting and searching entries, the folder commands, moving entries, importing,
// picking recipients into a compose window, completion in an address box, and the picture
// of the window (docs/address-book.png is made from it).
#include "ui/addressbook/address_book_window.h"

#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <filesystem>

#include "addressbook/address_entries.h"
#include "addressbook/address_folders.h"
#include "addressbook/address_store.h"
#include "core/settings/settings.h"
#include "core/version.h"
#include "message/mail_addresses.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/addressbook/address_autocomplete.h"
#include "ui/addressbook/address_book_entry_points.h"
#include "ui/addressbook/address_entry_window.h"
#include "ui/addressbook/address_lists.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/list_icons.h"
#include "ui/theme/theme_palette.h"

using orv::addressbook::ABEntry;
using orv::test::ScriptedDesktop;
using orv::test::TempHome;
using orv::ui::AddressBookOptions;
using orv::ui::AddressBookWindow;
using orv::ui::AddressEntryWindow;
using orv::ui::RecipientTarget;
using Button = AddressBookWindow::Button;

namespace {

// Sets only name, mail and postal address; every other field keeps ABEntry's default.
ABEntry Entry(const std::string& name, const std::string& mail, const std::string& address = {}) {
    ABEntry entry;
    entry.name = name;
    entry.mail = mail;
    entry.address = address;
    return entry;
}

// A compose window's three address boxes.
class FakeCompose : public RecipientTarget {
  public:
    // The field's value indexes boxes. The tests expect To in boxes[0], CC in boxes[1] and BCC in
    // boxes[2].
    void AddRecipients(Field field, const std::vector<std::string>& entries) override {
        std::string& box = boxes[static_cast<int>(field)];
        // New recipients are appended to what the box already holds, joined with "; " as the
        // expected strings show.
        box = orv::addressbook::AppendRecipients(box, entries);
    }
    std::string boxes[3];
};

// Fills the entry window's boxes and presses OK.
std::function<bool(AddressEntryWindow&)> FillAndOk(const std::string& name,
                                                   const std::string& mail) {
    // Captures by value so the callback stays valid after FillAndOk returns. It reports whether OK
    // actually accepted the dialog.
    return [name, mail](AddressEntryWindow& window) {
        window.nameBox()->setText(QString::fromStdString(name));
        window.mailBox()->setText(QString::fromStdString(mail));
        window.okClick();
        return window.result() == QDialog::Accepted;
    };
}

// Texts of one column for every top-level item, in the order the list shows them.
QStringList Column(const QTreeWidget* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

}  // namespace

class AddressBookWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void opensOnMainWithItsEntries();
    void entryWindowRules();
    void addsEditsAndDeletesEntries();
    void folderCommands();
    void listFollowsTheTreeByKeyboard();
    void searchMoveAndImport();
    void picksRecipientsIntoComposeWindow();
    void withoutComposeWindowStartsNewMessage();
    void addToAddressBookFromALink();
    void completesWhileTyping();
    void mainWindowOpensTheBook();
    void startUpConvertsOldBooks();
    void picture();

  private:
    // init creates the desktop before home, and cleanup frees home first, so the temporary folder
    // goes before the scripted desktop.
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<ScriptedDesktop> desktop_;
};

void AddressBookWindowTest::init() {
    // The picture folder is created up front so the grab().save and image.save checks can succeed.
    QDir().mkpath(ORV_PICTURES_DIR);
    desktop_ = std::make_unique<ScriptedDesktop>();
    home_ = std::make_unique<TempHome>();
    // Main gets Mark Doe as record 1 and Anna Berg as record 2; Kim goes into Work. Later tests
    // rely on these record numbers.
    orv::addressbook::AddABEntries({Entry("Mark Doe", "mark@example.org"),
                                    Entry("Anna Berg", "anna@example.org", "7 Birch Lane\r\nOslo")},
                                   "Main");
    orv::addressbook::AddABEntry(Entry("Kim", "kim@example.org"), "Work");
}

void AddressBookWindowTest::cleanup() {
    home_.reset();
    desktop_.reset();
    // AllABEntries is a global string that outlives the window, so it is emptied to keep tests
    // from seeing each other's names.
    orv::AllABEntries().clear();
}

void AddressBookWindowTest::opensOnMainWithItsEntries() {
    orv::addressbook::CreateAddressFolder("Club");
    // Empty options give no recipient target, which is why the add buttons are grey.
    AddressBookWindow window({});
    window.load();
    QTreeWidgetItem* root = window.folderTree()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Main"));
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("Club"));
    QCOMPARE(window.selectedFolder(), "Main");
    // Entries are sorted by name, and Anna's item keeps the key of her record, "Address2".
    QCOMPARE(Column(window.entryList(), 0), QStringList({"Anna Berg", "Mark Doe"}));
    QCOMPARE(orv::ui::ItemKey(window.entryList()->topLevelItem(0)), "Address2");
    QVERIFY(window.button(Button::Delete)->isCaptionEnabled());
    // Opened on its own: the add buttons are grey and refuse.
    QVERIFY(!window.button(Button::AddTo)->isCaptionEnabled());
    desktop_->sounds.clear();
    window.addToTargetClick(RecipientTarget::Field::To);
    // A refused click plays sound "05"; successful adds in these tests play "19".
    QCOMPARE(desktop_->sounds, std::vector<std::string>({"05"}));

    window.folderClick("Club");
    QCOMPARE(window.entryList()->topLevelItemCount(), 0);
    QVERIFY(!window.button(Button::Delete)->isCaptionEnabled());
}

void AddressBookWindowTest::entryWindowRules() {
    AddressEntryWindow window;
    QCOMPARE(window.captionLabel()->text(), QStringLiteral("Contact: [New contact]"));
    window.nameBox()->setText(QStringLiteral("Jane"));
    QCOMPARE(window.captionLabel()->text(), QStringLiteral("Contact: Jane"));

    // With no e-mail address, OK only plays the refusal sound and leaves the dialog unaccepted
    // (result 0).
    window.okClick();  // no address
    QCOMPARE(desktop_->sounds.back(), "05");
    QCOMPARE(window.result(), 0);

    window.mailBox()->setText(QStringLiteral("jane@localhost"));
    // An address without a domain dot triggers a question. Answering the second button keeps the
    // dialog open.
    desktop_->boxAnswers = {"2;"};  // No
    window.okClick();
    QCOMPARE(desktop_->boxes.back().prompt,
             "\"jane@localhost\" does not seem to be a valid e-mail address. Do you want to use "
             "it nevertheless?");
    QCOMPARE(desktop_->boxes.back().title, "Invalid address");
    QCOMPARE(window.result(), 0);
    desktop_->boxAnswers = {"1;"};
    window.okClick();
    QCOMPARE(window.result(), int(QDialog::Accepted));

    // Comments keep 200 typed characters; the record keeps the first 20 bytes.
    window.commentsBox()->setPlainText(QString(250, u'c'));
    QCOMPARE(window.commentsBox()->toPlainText().size(), 200);
    window.addressBox()->setPlainText(QStringLiteral("1 Road\nTown"));
    // A plain newline typed in the box is stored in the record as CRLF.
    QCOMPARE(window.entry().address, "1 Road\r\nTown");
    // Every box fits above the buttons.
    QVERIFY(window.commentsBox()->geometry().bottom() < window.okButton()->y());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(QStringLiteral(ORV_PICTURES_DIR "/address-entry.png")));
}

void AddressBookWindowTest::addsEditsAndDeletesEntries() {
    AddressBookWindow window({});
    window.load();
    // runEntryWindow replaces the modal run of the entry window with a scripted callback.
    window.runEntryWindow = FillAndOk("Zoe Lee", "zoe@example.org");
    window.addEntryClick();
    QCOMPARE(Column(window.entryList(), 0), QStringList({"Anna Berg", "Mark Doe", "Zoe Lee"}));
    QCOMPARE(desktop_->sounds.back(), "19");
    // The new contact becomes record 3 in Main, after the two made in init.
    QCOMPARE(orv::addressbook::GetABEntry(3, "Main").mail, "zoe@example.org");

    // Properties of "Mark Doe" (record 1).
    window.entryList()->setCurrentItem(window.entryList()->topLevelItem(1));
    window.runEntryWindow = [](AddressEntryWindow& entryWindow) {
        // Returning false if the window is not filled with Mark's address makes the test fail when
        // the wrong entry is opened.
        if (entryWindow.mailBox()->text() != QStringLiteral("mark@example.org")) return false;
        entryWindow.nameBox()->setText(QStringLiteral("Mark Dole"));
        entryWindow.okClick();
        return true;
    };
    window.propertiesClick();
    QCOMPARE(window.entryList()->topLevelItem(1)->text(0), QStringLiteral("Mark Dole"));
    QCOMPARE(orv::addressbook::GetABEntry(1, "Main").name, "Mark Dole");

    // Renaming an item's label renames the entry.
    window.entryList()->topLevelItem(0)->setText(0, QStringLiteral("Anna B."));
    // The edited label belongs to Anna's item, whose record is number 2.
    QCOMPARE(orv::addressbook::GetABEntry(2, "Main").name, "Anna B.");

    // Deleting every entry greys the "Delete" button.
    window.entryList()->selectAll();
    desktop_->boxAnswers = {"1;"};
    window.deleteEntriesClick();
    QCOMPARE(desktop_->boxes.back().prompt,
             "Do you really want to delete the selected address(es)?");
    QCOMPARE(desktop_->boxes.back().title, "Delete contacts?");
    QCOMPARE(window.entryList()->topLevelItemCount(), 0);
    QVERIFY(!window.button(Button::Delete)->isCaptionEnabled());
    QVERIFY(orv::addressbook::ReadAddressFolder("Main").empty());
    // Deleting removes Main's names from the global list, and only Kim from Work is left.
    QCOMPARE(orv::AllABEntries(), ",Kim,kim@example.org,");
    desktop_->sounds.clear();
    window.deleteEntriesClick();
    // With nothing left to select, Delete only plays the refusal sound.
    QCOMPARE(desktop_->sounds, std::vector<std::string>({"05"}));
}

void AddressBookWindowTest::folderCommands() {
    AddressBookWindow window({});
    window.load();
    QTreeWidgetItem* root = window.folderTree()->topLevelItem(0);
    // Answers are used in order, one per box. The second "Friends" comes out as "Friends (2)", and
    // "Old.Friends" is refused because "." is not allowed.
    desktop_->boxAnswers = {"1;Friends", "1;Friends", "1;Old.Friends"};
    window.newFolderClick();
    QCOMPARE(desktop_->boxes[0].prompt, "Please enter the name of the folder you wish to create:");
    QCOMPARE(desktop_->boxes[0].extraText, "New folder");
    window.newFolderClick();
    window.newFolderClick();
    QCOMPARE(desktop_->boxes.back().title, "New Folder");
    QCOMPARE(desktop_->boxes.back().prompt,
             "Please don't use the following letters:\r\n\\ / : * ? \" < > | - .");
    // Main now holds Work, Friends and Friends (2); sorted, Friends (2) is child 1.
    QCOMPARE(root->childCount(), 3);
    QCOMPARE(root->child(1)->text(0), QStringLiteral("Friends (2)"));
    QVERIFY(orv::addressbook::AddressFolderExists("Friends (2)"));

    // Renaming by the label: refused names come back.
    QTreeWidgetItem* friends2 = root->child(1);
    // The name of an existing folder is refused and the label goes back to the old name.
    friends2->setText(0, QStringLiteral("Work"));
    QCOMPARE(desktop_->boxes.back().prompt, "This folder does already exist.");
    QCOMPARE(friends2->text(0), QStringLiteral("Friends (2)"));
    // "-" is one of the forbidden letters, so this name is refused as well.
    friends2->setText(0, QStringLiteral("a-b"));
    QCOMPARE(desktop_->boxes.back().title, "Error");
    friends2->setText(0, QStringLiteral("Club"));
    // An accepted rename also changes the item's key, so later commands find the folder under its
    // new name.
    QCOMPARE(orv::ui::ItemKey(friends2), "Club");
    QVERIFY(orv::addressbook::AddressFolderExists("Club"));
    QVERIFY(!orv::addressbook::AddressFolderExists("Friends (2)"));
    // The root cannot be edited by label, so Main cannot be renamed.
    QVERIFY(!(root->flags() & Qt::ItemIsEditable));

    // Deleting: "Main" refuses; another folder asks first.
    desktop_->sounds.clear();
    // The current folder is still Main, and deleting it is refused.
    window.deleteFolderClick();
    QCOMPARE(desktop_->sounds, std::vector<std::string>({"05"}));
    window.folderTree()->setCurrentItem(friends2);
    // One answer per confirmation box, used in order by the next two deletes.
    desktop_->boxAnswers = {"1;", "2;"};
    window.deleteFolderClick();  // No
    QVERIFY(orv::addressbook::AddressFolderExists("Club"));
    window.deleteFolderClick();  // Yes
    QCOMPARE(desktop_->boxes.back().prompt,
             "Do you really want to delete the address book folder Club and all its contents?");
    QVERIFY(!orv::addressbook::AddressFolderExists("Club"));
    // Only Work and Friends remain under Main.
    QCOMPARE(root->childCount(), 2);
}

// Arrow keys move the tree's current folder without a click; the list must follow, or Delete
// in the list removes a contact of the folder shown before.
void AddressBookWindowTest::listFollowsTheTreeByKeyboard() {
    AddressBookWindow window({});
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.folderTree()->setFocus();
    // Down moves the current item from Main to its first child, Work, without any click.
    QTest::keyClick(window.folderTree(), Qt::Key_Down);
    QCOMPARE(window.selectedFolder(), "Work");
    QCOMPARE(Column(window.entryList(), 0), QStringList({"Kim"}));

    window.entryList()->setFocus();
    window.entryList()->setCurrentItem(window.entryList()->topLevelItem(0));
    desktop_->boxAnswers = {"1;"};
    // Delete in the list asks for confirmation, and the scripted "1;" confirms it.
    QTest::keyClick(window.entryList(), Qt::Key_Delete);
    QVERIFY(orv::addressbook::ReadAddressFolder("Work").empty());
    // Main is untouched, which shows the list was showing Work when Delete was pressed.
    QCOMPARE(orv::addressbook::ReadAddressFolder("Main").size(), std::size_t(2));

    QTest::keyClick(window.folderTree(), Qt::Key_Up);
    QCOMPARE(Column(window.entryList(), 0), QStringList({"Anna Berg", "Mark Doe"}));
}

void AddressBookWindowTest::searchMoveAndImport() {
    AddressBookWindow window({});
    window.load();
    // Each search asks for its text. "OSLO" matches Anna's "Oslo" even though the case differs.
    desktop_->boxAnswers = {"1;OSLO", "1;nobody"};
    window.searchClick();  // only in Anna's postal address
    QCOMPARE(window.entryList()->selectedItems().size(), 1);
    QCOMPARE(window.entryList()->currentItem()->text(0), QStringLiteral("Anna Berg"));
    window.searchClick();
    QCOMPARE(desktop_->boxes.back().prompt, "Could not find search string.");
    QCOMPARE(desktop_->boxes.back().title, "Not found");

    // Moves by item key. In Main the record is marked deleted rather than removed.
    window.moveEntries({"Address2"}, "Work");
    QCOMPARE(Column(window.entryList(), 0), QStringList({"Mark Doe"}));
    QCOMPARE(orv::addressbook::ReadAddressFolder("Work").size(), std::size_t(2));
    QVERIFY(orv::addressbook::GetABEntry(2, "Main").deleted);

    const std::string file = home_->file("people.txt");
    // The import file has a header row and separates its fields with ";"; the second column
    // becomes each contact's e-mail.
    TempHome::WriteFile(file,
                        "Name;Address\r\nJo Park;jo@example.org\r\nEli Ray;eli@example.org\r\n");
    // chooseFile replaces the file dialog. It returns the path only for an open dialog with this
    // title, and an empty string for anything else.
    window.chooseFile = [&file](const std::string& title, const std::string&, bool save,
                                const std::string&) {
        return title == "Choose address file" && !save ? file : std::string();
    };
    window.importClick();
    QCOMPARE(Column(window.entryList(), 0), QStringList({"Eli Ray", "Jo Park", "Mark Doe"}));
    QCOMPARE(Column(window.entryList(), 1).at(0), QStringLiteral("eli@example.org"));

    const std::string exported = home_->file("main.csv");
    window.chooseFile = [&exported](const std::string&, const std::string&, bool save,
                                    const std::string&) { return save ? exported : std::string(); };
    window.exportClick();
    // Export writes a comma-separated file whose first row names the columns.
    QVERIFY(TempHome::ReadFile(exported).starts_with("Name,E-Mail,Address,Phone,Mobile,Comments"));
}

void AddressBookWindowTest::picksRecipientsIntoComposeWindow() {
    FakeCompose compose;
    // CC already holds an address, to check that picked recipients are appended to it.
    compose.boxes[1] = "boss@example.org";
    AddressBookOptions options;
    options.target = &compose;
    AddressBookWindow window(options);
    window.load();
    QVERIFY(window.button(Button::AddTo)->isCaptionEnabled());
    window.entryList()->selectAll();
    // Selected entries are added in list order, each as "Name" <mail>.
    window.addToTargetClick(RecipientTarget::Field::CC);
    QCOMPARE(compose.boxes[1],
             "boss@example.org; \"Anna Berg\" <anna@example.org>; \"Mark Doe\" <mark@example.org>");
    QCOMPARE(desktop_->sounds.back(), "19");

    window.entryList()->clearSelection();
    // With nothing selected the add is refused: the refusal sound plays and BCC stays empty.
    window.addToTargetClick(RecipientTarget::Field::BCC);
    QCOMPARE(desktop_->sounds.back(), "05");
    QCOMPARE(compose.boxes[2], "");

    window.entryList()->topLevelItem(1)->setSelected(true);
    window.entryDoubleClick();
    QCOMPARE(compose.boxes[0], "\"Mark Doe\" <mark@example.org>");
    // Double-clicking a folder adds all of its entries, here Kim from Work.
    window.folderDoubleClick("Work");
    QCOMPARE(compose.boxes[0], "\"Mark Doe\" <mark@example.org>; \"Kim\" <kim@example.org>");
}

void AddressBookWindowTest::withoutComposeWindowStartsNewMessage() {
    std::string to;
    AddressBookOptions options;
    options.newMessage = [&to](const std::string& recipients) { to = recipients; };
    // With no target, a double click hands the recipients to newMessage instead of filling a
    // compose window.
    auto* window = orv::ui::OpenAddressBook(nullptr, options);
    // QPointer turns null once the window is deleted.
    QPointer<AddressBookWindow> alive(window);
    window->entryList()->topLevelItem(0)->setSelected(true);
    window->clipboardClick();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("\"Anna Berg\" <anna@example.org>"));
    window->entryDoubleClick();
    QCOMPARE(to, "\"Anna Berg\" <anna@example.org>");
    // QTRY_VERIFY keeps polling, so a deletion scheduled for later can still happen in time.
    QTRY_VERIFY(alive.isNull());  // closed and deleted
}

void AddressBookWindowTest::addToAddressBookFromALink() {
    // The "MAILTO:" prefix, written in capitals here, is removed before the address reaches the
    // mail box.
    const bool added = orv::ui::AddToAddressBook(
        nullptr, "", "MAILTO:eve@example.org", [](AddressEntryWindow& window) {
            if (window.mailBox()->text() != QStringLiteral("eve@example.org")) return false;
            window.nameBox()->setText(QStringLiteral("Eve"));
            window.okClick();
            return true;
        });
    QVERIFY(added);
    QCOMPARE(orv::addressbook::GetABEntry(3, "Main").name, "Eve");
    // A callback that does not press OK means nothing is added, and the call returns false.
    QVERIFY(!orv::ui::AddToAddressBook(nullptr, "X", "x@example.org",
                                       [](AddressEntryWindow&) { return false; }));

    // No window is shown here: the 70-character name is cut to 60 and stored as record 4 of Main.
    orv::ui::AddAuthorToAddressBook(std::string(70, 'n'), "author@example.org");
    QCOMPARE(orv::addressbook::GetABEntry(4, "Main").name, std::string(60, 'n'));
    QCOMPARE(desktop_->sounds.back(), "19");
}

void AddressBookWindowTest::completesWhileTyping() {
    // The completion list uses the same ",name,mail," string form that the other tests check.
    orv::AllABEntries() = ",Maria,maria@example.org,Mark Doe,mark@example.org,";
    QLineEdit box;
    const auto type = [&box](const QString& text) {
        // AutoCompleteKey returns true when it dealt with the key itself. Otherwise the text is
        // inserted as plain typing.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        if (!orv::ui::AutoCompleteKey(&box, &key)) box.insert(text);
    };
    for (const char* c : {"m", "a", "r"}) type(QString::fromUtf8(c));
    // The name is written as the book has it, not as it was typed.
    QCOMPARE(box.text(), QStringLiteral("Maria"));
    // The completed part is selected, so the next typed letter replaces it.
    QCOMPARE(box.selectedText(), QStringLiteral("ia"));
    type(QStringLiteral(","));
    // A comma accepts the completion and starts the next recipient after ", ".
    QCOMPARE(box.text(), QStringLiteral("Maria, "));
    for (const char* c : {"\xC3\xA9", "x"}) type(QString::fromUtf8(c));  // nothing begins so
    // With no name to offer, the typed text is kept unchanged.
    QCOMPARE(box.text(), QStringLiteral("Maria, \u00E9x"));
}

void AddressBookWindowTest::mainWindowOpensTheBook() {
    // Animations finish at once, so the window's state is final as soon as each call returns.
    orv::ui::MainWindowAnimations::setInstant(true);
    char welcomed[32];
    // Builds the key "Introduced<major>.<minor>" with the minor padded to two digits, e.g. version
    // 1.5 gives "Introduced1.05".
    std::snprintf(welcomed, sizeof welcomed, "Introduced%d.%02d", orv::kVersionMajor,
                  orv::kVersionMinor);
    orv::WriteSetting(welcomed, "1");
    // Cleared so the check below proves load rebuilt the list from the folders: first Main, then
    // Work.
    orv::AllABEntries().clear();
    orv::ui::MainWindow window;
    window.load({});
    QCOMPARE(orv::AllABEntries(),
             ",Mark Doe,mark@example.org,Anna Berg,anna@example.org,Kim,kim@example.org,");
    // Emitting clicked stands in for a press of the addresses button.
    emit window.folderPanel()->addressesButton()->clicked();
    auto* book = window.findChild<AddressBookWindow*>();
    QVERIFY(book);
    // The book opens as a child of the main window with the same geometry, and with no compose
    // target its add buttons are grey.
    QCOMPARE(book->geometry(), window.geometry());
    QCOMPARE(book->entryList()->topLevelItemCount(), 2);
    QVERIFY(!book->button(Button::AddTo)->isCaptionEnabled());
    book->close();
}

void AddressBookWindowTest::startUpConvertsOldBooks() {
    // A book in the old format: one file per folder, with numbered sections.
    TempHome::WriteFile(home_->file("Friends.oab"),
                        "[Address1]\r\nName=Ola\r\nMail=ola@example.org\r\n");
    orv::ui::ConvertOldAddressBooks();
    // Converting must not leave a busy cursor set.
    QVERIFY(!QApplication::overrideCursor());
    // The old file is removed once its contents live in the folder named after it.
    QVERIFY(!std::filesystem::exists(home_->file("Friends.oab")));
    QCOMPARE(orv::addressbook::GetABEntry(1, "Friends").name, "Ola");
    QVERIFY(orv::AllABEntries().find(",Ola,ola@example.org,") != std::string::npos);
}

void AddressBookWindowTest::picture() {
    // Accented and CJK names, written as UTF-8, for the picture.
    orv::addressbook::AddABEntries(
        {Entry("Zo\xC3\xAB Lefebvre", "zoe@example.fr"),
         Entry("\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E", "taro@example.jp"),
         Entry("Jonas Olsen", "jonas.olsen@example.no"), Entry("Greta Novak", "greta@example.cz")},
        "Main");
    orv::addressbook::CreateAddressFolder("Family");
    FakeCompose compose;
    AddressBookOptions options;
    options.target = &compose;
    options.folderIcon = orv::ui::ListImage("FolderClosed");
    AddressBookWindow window(options);
    window.resize(820, 520);
    window.load();
    window.entryList()->clearSelection();
    window.entryList()->topLevelItem(2)->setSelected(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Filled transparent first, so any pixel the window does not paint keeps alpha 0.
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The top-left corner stays unpainted, and the middle of the top band at y 15 is the palette's
    // lilac.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(QColor(image.pixel(image.width() / 2, 15)), orv::ui::palette::lilac);
    // Layout checks: the list ends left of the Add button, and the BCC button sits above Close.
    QVERIFY(window.entryList()->geometry().right() < window.button(Button::Add)->x());
    QVERIFY(window.button(Button::AddBCC)->geometry().bottom() < window.button(Button::Close)->y());
    QVERIFY(image.save(QStringLiteral(ORV_PICTURES_DIR "/address-book.png")));
}

QTEST_MAIN(AddressBookWindowTest)
#include "address_book_window_test.moc"
