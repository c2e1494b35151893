// The folder menu and the message menu on a real main window over a temporary data folder:
// the items' states as the window prepares them for the folder or message clicked, and each
// command's effect on the folder files. The modal windows of the commands are answered
// through the window's dialog hooks.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "addressbook/address_store.h"
#include "core/accounts/accounts.h"
#include "core/date_values.h"
#include "core/settings/registry.h"
#include "core/settings/settings.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_props.h"
#include "store/message_store.h"
#include "support/compose_windows.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/compose_window.h"
#include "ui/dialogs/mail_folder_picker.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/menus/folder_menu.h"
#include "ui/menus/message_menu.h"
#include "ui/message_view/message_frame.h"
#include "ui/settings/header_lines_editor.h"

using namespace orv;
using ui::MainWindow;

namespace {

namespace fs = std::filesystem;

// Builds a message source with CRLF line ends: From, To, Subject and Date headers, an X-Unsent
// line only when `unsent` is non-empty, then a blank line and the body "Body of <subject>". The
// same arguments always give the same text, so tests can compare a stored or saved source with a
// fresh call.
std::string Source(const std::string& subject, const std::string& unsent = {},
                   const std::string& date = "Mon, 7 Dec 2026 10:00:00 +0000") {
    std::string source =
        "From: Sender <sender@example.org>\r\nTo: you@example.org\r\nSubject: " + subject +
        "\r\nDate: " + date + "\r\n";
    // An empty `unsent` leaves out the header, so the message counts as an ordinary one rather
    // than one waiting to be sent.
    if (!unsent.empty()) source += "X-Unsent: " + unsent + "\r\n";
    return source + "\r\nBody of " + subject + "\r\n";
}

// Stores a message; later ones are received later and so listed first.
void Store(const std::string& folder, const std::string& subject, const std::string& unsent = {},
           bool read = false) {
    // Static, so it is shared by every test in the run and never reset. It is incremented before
    // use, so each stored message gets a later received time than all earlier ones: the first call
    // gives 10:01, the second 10:02.
    static int minute = 0;
    const std::string source = Source(subject, unsent);
    MailMessage headers = GetMailHeaders(source);
    // The received date is set apart from the Date header, which stays the same for every message;
    // the listing order follows this value.
    headers.RDate = RDate(MakeDateValue(2026, 12, 7, 10, ++minute));
    headers.Read = read ? 1 : 0;
    // SaveMsg reports success with an empty string. A failed QCOMPARE here marks the test failed
    // but returns only from Store, so the calling test goes on.
    QCOMPARE(SaveMsg(headers, source, folder), std::string());
}

// The subjects of the folder's live messages in the order they were stored.
std::vector<std::string> StoredSubjects(const std::string& folder) {
    std::vector<std::string> subjects;
    for (const ListedMessage& message : ReadFolder(folder).messages)
        subjects.push_back(message.subject);
    return subjects;
}

// `index` is a position among the live messages as ReadFolder lists them; `.at` throws if it is
// past the end. The source is read through the message's number and record.
std::string StoredSource(const std::string& folder, int index) {
    const ListedMessage message = ReadFolder(folder).messages.at(static_cast<std::size_t>(index));
    return ReadMessageSource(folder, message.number, message.record);
}

// Looks the item up by its object name. qFatal stops the whole run on an unknown name, so a
// renamed item fails loudly instead of through a null pointer.
QAction* Item(const ui::ThemedMenu* menu, const char* name) {
    QAction* action = menu->item(QLatin1String(name));
    if (action == nullptr) qFatal("no menu item %s", name);
    return action;
}

using Texts = std::vector<std::string>;

}  // namespace

// Each test makes its own TempHome and ScriptedDesktop, so data files and recorded message boxes
// do not carry over between tests. Only Store's minute counter is shared.
class FolderMessageMenusTest : public QObject {
    Q_OBJECT

  private:
    // Selects the folder's node in the tree and loads the folder into the message list, so list
    // rows and menu commands refer to that folder.
    static void ShowFolder(MainWindow& window, const std::string& key) {
        window.folderPanel()->selectNode(key);
        window.showFolder(key);
    }

    // A right click on the folder node, as the tree reports it.
    static void RightClickNode(MainWindow& window, const std::string& key) {
        // The tree is asked directly for the item of the key. Scrolling first keeps the item
        // inside the viewport, so the centre of its visual rect is a point on the item.
        ui::FolderTreeWidget* tree = window.folderPanel()->tree();
        QTreeWidgetItem* item = tree->itemOfKey(key);
        tree->scrollToItem(item);
        // Emitting the signal by hand runs the window's context-menu handler without real mouse
        // events.
        emit tree->customContextMenuRequested(tree->visualItemRect(item).center());
    }

    // Same as RightClickNode, but for a row of the message list, using the model index of column
    // 0.
    static void RightClickRow(MainWindow& window, int row) {
        QTreeView* list = window.listPanel()->view();
        const QModelIndex index = window.listPanel()->model()->index(row, 0);
        emit list->customContextMenuRequested(list->visualRect(index).center());
    }

    // Answers the mail folder picker by choosing `target`, after noting what it refuses.
    static void PickFolder(MainWindow& window, const std::string& target,
                           std::string* notAllowed = nullptr, Texts* refused = nullptr,
                           const Texts& probes = {}) {
        // The hook runs in place of showing the modal picker. The lambda copies the pointers, so
        // the strings and lists they point to must still exist when the command is triggered. Each
        // probe key is selected in turn and recorded when OK would be refused.
        window.contextMenuDialogs().runFolderPicker = [=](ui::MailFolderPicker& picker) {
            if (notAllowed) *notAllowed = picker.notAllowed();
            for (const std::string& key : probes) {
                picker.selectNode(key);
                if (refused && picker.okRefused()) refused->push_back(key);
            }
            // An empty target answers with Cancel before any target is selected.
            if (target.empty()) return picker.cancelClick();
            // On failure QVERIFY returns from the lambda, so OK is not clicked.
            QVERIFY(picker.selectNode(target));
            picker.okClick();
        };
    }

    // Stands in for the file dialog: it records the question the window asked and always answers
    // with `path`.
    static void ChooseFile(MainWindow& window, const std::string& path,
                           ui::FileChoice* asked = nullptr) {
        window.contextMenuDialogs().chooseFile = [=](const ui::FileChoice& question) {
            if (asked) *asked = question;
            return path;
        };
    }

  private slots:
    // Turns the window animations instant before any test, so menu and frame changes are finished
    // as soon as the calls return.
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    // Outbox and Drafts take no new content and cannot be renamed, moved or deleted. Trash alone
    // shows Empty trash. Inbox and Sent take content but stay fixed. Only the sub-folder allows
    // every item.
    void folderMenuIsPreparedForTheFolderUnderThePointer_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("takesContent");  // New, Import message, Import folder
        QTest::addColumn<bool>("canGo");         // Rename, Move to, Delete
        QTest::addColumn<bool>("emptyTrash");
        QTest::newRow("Outbox") << "Outbox" << false << false << false;
        QTest::newRow("Drafts") << "Drafts" << false << false << false;
        QTest::newRow("Trash") << "Trash" << false << false << true;
        QTest::newRow("Inbox") << "Inbox" << true << false << false;
        QTest::newRow("Sent") << "Sent" << true << false << false;
        QTest::newRow("sub-folder") << "Inbox-Work" << true << true << false;
    }

    void folderMenuIsPreparedForTheFolderUnderThePointer() {
        QFETCH(QString, key);
        QFETCH(bool, takesContent);
        QFETCH(bool, canGo);
        QFETCH(bool, emptyTrash);
        // Inbox-Work has to exist before the window loads, so that its tree already holds the
        // node.
        test::TempHome home;
        test::ScriptedDesktop desk;
        EnsureIndex("Inbox-Work");
        auto window = test::LoadedMainWindow();
        const ui::FolderMenu* menu = window->folderMenu();

        // The right click alone selects the node and shows that folder; the checks after it prove
        // both happened before the menu opened.
        RightClickNode(*window, key.toStdString());
        QVERIFY(menu->isVisible());
        QCOMPARE(window->folderPanel()->selectedKey(), key.toStdString());
        QCOMPARE(window->shownIndex(), IndexPath(key.toStdString()));
        for (const char* name : {"mnuFolderNew", "mnuFolderImportMsg", "mnuFolderImportFolder"})
            QVERIFY2(Item(menu, name)->isEnabled() == takesContent, name);
        for (const char* name : {"mnuFolderRename", "mnuFolderMoveTo", "mnuFolderDelete"})
            QVERIFY2(Item(menu, name)->isEnabled() == canGo, name);
        // Empty trash is checked for visibility, not for being enabled: it is hidden outside
        // Trash.
        QCOMPARE(Item(menu, "mnuEmptyTrash")->isVisible(), emptyTrash);
        for (const char* name : {"mnuFolderCompress", "mnuFolderBackup", "mnuFolderProps"})
            QVERIFY2(Item(menu, name)->isEnabled(), name);
        // Closes the menu so no popup stays open after the test.
        window->folderMenu()->hide();
    }

    void folderMenuShowsItsShortcutsAndLeavesTheRootToTheProgramMenu() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        const ui::FolderMenu* menu = window->folderMenu();
        QCOMPARE(Item(menu, "mnuFolderNew")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(Item(menu, "mnuFolderRename")->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(Item(menu, "mnuFolderDelete")->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(Item(menu, "mnuFolderImportFolder")->text(), QStringLiteral("Import &folder..."));
        // Neither a right click on the root node nor a direct request for it opens the folder
        // menu.
        RightClickNode(*window, "root");
        QVERIFY(!menu->isVisible());
        window->showFolderMenu("root", QPoint());
        QVERIFY(!menu->isVisible());
    }

    void messageMenuFollowsTheMessageAndTheFrame() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // Later messages are listed first, so Inbox row 0 is "Unread one" and row 1 is the read
        // "Read one".
        Store("Inbox", "Read one", {}, true);
        Store("Inbox", "Unread one");
        Store("Outbox", "Waiting", "1;k0000");
        Store("Outbox", "Sent long ago", "0");
        auto window = test::LoadedMainWindow();
        const ui::MessageMenu* menu = window->messageMenu();
        ShowFolder(*window, "Inbox");

        // Row 1 is read, so the item offers "Mark unread". Row 0, right after, is unread and gets
        // "Mark read".
        RightClickRow(*window, 1);
        QVERIFY(menu->isVisible());
        QCOMPARE(window->listPanel()->currentRow(), 1);
        QCOMPARE(Item(menu, "mnuMsgOpen")->text(), QStringLiteral("&Open"));
        QCOMPARE(menu->defaultAction(), Item(menu, "mnuMsgOpen"));
        // Edit and Edit header are only for messages waiting to be sent, and none in Inbox is.
        QVERIFY(!Item(menu, "mnuMsgEdit")->isVisible());
        QVERIFY(!Item(menu, "mnuMsgEditHeader")->isVisible());
        QCOMPARE(Item(menu, "mnuMsgMarkRead")->text(), QStringLiteral("&Mark unread"));
        window->showMessageMenu(0, QPoint());
        QCOMPARE(Item(menu, "mnuMsgMarkRead")->text(), QStringLiteral("&Mark read"));

        // With the message frame open, the Open item becomes Expand. Once expanded, the subject
        // label's menu offers Minimize Message, and the second expandClick undoes the expansion.
        window->openMsgFrame();
        window->showMessageMenu(0, QPoint());
        QCOMPARE(Item(menu, "mnuMsgOpen")->text(), QStringLiteral("&Expand"));
        window->expandClick();
        emit window->messageFrame()->subjectLabel()->customContextMenuRequested(QPoint(2, 2));
        QVERIFY(menu->isVisible());
        QCOMPARE(Item(menu, "mnuMsgOpen")->text(), QStringLiteral("&Minimize Message"));
        window->expandClick();

        ShowFolder(*window, "Outbox");
        // rowOfNumber maps a message number to its list row. Number 2 is taken to be "Waiting",
        // the first message stored in Outbox, whose X-Unsent value marks it as waiting.
        const int waiting = window->listPanel()->model()->rowOfNumber(2);
        window->showMessageMenu(waiting, QPoint());
        QVERIFY(Item(menu, "mnuMsgEdit")->isVisible());
        QVERIFY(Item(menu, "mnuMsgEditHeader")->isVisible());
        QCOMPARE(menu->defaultAction(), Item(menu, "mnuMsgEdit"));
        // With two rows, 1 - waiting is the other row: waiting 0 gives 1, waiting 1 gives 0. That
        // row is "Sent long ago", whose X-Unsent is "0", and it gets no Edit items.
        window->showMessageMenu(1 - waiting, QPoint());
        QVERIFY(!Item(menu, "mnuMsgEdit")->isVisible());
        QVERIFY(!Item(menu, "mnuMsgEditHeader")->isVisible());
        QCOMPARE(menu->defaultAction(), Item(menu, "mnuMsgOpen"));
        window->messageMenu()->hide();

        // A message file shown from disk belongs to no folder: its subject has no menu.
        const std::string path = home.file("shown.eml");
        // The file sits outside the data folder and has only a Subject header and a body.
        test::TempHome::WriteFile(path, "Subject: From disk\r\n\r\nText\r\n");
        window->OpenMsgFile(path);
        QVERIFY(window->openedFileShown());
        emit window->messageFrame()->subjectLabel()->customContextMenuRequested(QPoint(2, 2));
        QVERIFY(!menu->isVisible());
    }

    void forwardedItemsSendTheirCommandWords() {
        // A bare menu with no window, so only the menu's own signal is under test.
        ui::MessageMenu menu;
        QSignalSpy words(&menu, &ui::MessageMenu::commandWordChosen);
        const std::pair<const char*, const char*> table[] = {
            {"mnuMsgEdit", "MsgEdit"},
            {"mnuMsgOpen", "MsgOpen"},
            {"mnuMsgPrint", "MsgPrint"},
            {"mnuMsgShowSource", "ShowSource"},
            {"mnuMsgReply", "MsgReply"},
            {"mnuMsgReplyAll", "MsgReplyAll"},
            {"mnuMsgForward", "MsgForward"},
            {"mnuMsgForwardWOQuotes", "MsgForwardWOQuote"},
            {"mnuMsgMarkRead", "MsgMark"},
            {"mnuMsgDelete", "MsgDelete"},
            {"mnuMsgAddToAB", "MsgAddAuthorToAB"},
            {"mnuMsgProperties", "MsgProps"},
        };
        // Each item must emit exactly one word, so the spy is cleared before each trigger.
        for (const auto& [name, word] : table) {
            words.clear();
            Item(&menu, name)->trigger();
            QCOMPARE(words.size(), 1);
            QCOMPARE(words.at(0).at(0).value<std::string>(), std::string(word));
        }
        // The window's own commands send no word.
        words.clear();
        // Edit header, Save and the first Copy/Move entry are carried out by the window. With no
        // window here they must emit nothing, and the count stays 0.
        for (const char* name : {"mnuMsgEditHeader", "mnuMsgSave"}) Item(&menu, name)->trigger();
        menu.indexedItem(QStringLiteral("mnuMsgCopyMove"), 0)->trigger();
        QCOMPARE(words.size(), 0);
    }

    // The themed menu keeps a native menu's keys: an access key chooses its item, the arrows
    // move over the shown items (the hidden Edit is skipped), Enter chooses, Escape closes
    // without a command.
    void messageMenuAnswersTheKeyboard() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", "Read one", {}, true);
        auto window = test::LoadedMainWindow();
        ui::MessageMenu* menu = window->messageMenu();
        ShowFolder(*window, "Inbox");
        Texts words;
        connect(menu, &ui::MessageMenu::commandWordChosen, this,
                [&words](const std::string& word) { words.push_back(word); });

        RightClickRow(*window, 0);
        // Waiting until the popup is exposed lets the key clicks reach a shown menu.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu->isVisible());

        RightClickRow(*window, 0);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The third Down stops on Show source, and Return then emits its word and closes the menu.
        for (int step = 0; step < 3; ++step) QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), Item(menu, "mnuMsgShowSource"));
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!menu->isVisible());

        RightClickRow(*window, 0);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // L is the access key that chooses Reply to all, going by the words recorded below.
        QTest::keyClick(menu, Qt::Key_L);
        QVERIFY(!menu->isVisible());
        // Escape added nothing, so exactly two words arrive, in the order the items were chosen.
        QCOMPARE(words, (Texts{"ShowSource", "MsgReplyAll"}));
    }

    void messageCommandsReachTheSelectedMessage() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // One account is written before the window loads, so it is already in place when the Reply
        // command runs.
        WriteAccountValue("k0000", account_item::kName, "Home");
        WriteAccountValue("k0000", account_item::kMailAddress, "you@example.org");
        SetKeyValue(AccountsKey(), "", "1");
        Store("Inbox", "Older");
        Store("Inbox", "Plans");
        auto window = test::LoadedMainWindow();
        const ui::MessageMenu* menu = window->messageMenu();
        ShowFolder(*window, "Inbox");
        QVERIFY(!window->msgFrameOpen());

        // Row 0 is "Plans", the later message, which has number 3; marking it read sets its "read"
        // property to "1".
        window->showMessageMenu(0, QPoint());
        Item(menu, "mnuMsgMarkRead")->trigger();
        QCOMPARE(GetMessageProperty(3, "read", "Inbox"), std::string("1"));

        // The new address book entry takes the name and address from the From header of "Plans".
        Item(menu, "mnuMsgAddToAB")->trigger();
        const auto entries = addressbook::ReadAddressFolder(addressbook::kMainFolder);
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].entry.name, std::string("Sender"));
        QCOMPARE(entries[0].entry.mail, std::string("sender@example.org"));

        // Answering loads the message into the frame first.
        Item(menu, "mnuMsgReply")->trigger();
        QVERIFY(window->msgFrameOpen());
        QCOMPARE(test::ComposeWindows().size(), std::size_t(1));
        QCOMPARE(test::ComposeWindows().back()->subjectBox()->text(), QStringLiteral("Re: Plans"));
        // With the frame closed again, the command word alone still opens a second compose window.
        window->closeMsgFrame();
        window->runCommand("MsgForwardWOQuote");
        QCOMPARE(test::ComposeWindows().size(), std::size_t(2));
        // Both compose windows are deleted before the remaining steps.
        for (ui::ComposeWindow* compose : test::ComposeWindows()) delete compose;

        // Row 1 is "Older". Deleting it moves it to Trash and leaves one row in the list.
        window->showMessageMenu(1, QPoint());
        Item(menu, "mnuMsgDelete")->trigger();
        QCOMPARE(StoredSubjects("Trash"), Texts{"Older"});
        QCOMPARE(window->listPanel()->itemCount(), 1);
    }

    void copyGoesBottomUpAndKeepsMixedSelectionsOutOfUnsentFolders() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        EnsureIndex("Inbox-Work");
        Store("Inbox", "First");
        // Only "Second" has an X-Unsent value, so the selection mixes unsent and ordinary
        // messages.
        Store("Inbox", "Second", "1;k0000");
        Store("Inbox", "Third");
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        const Texts listed{"Third", "Second", "First"};
        // Selecting all before the menu opens keeps the full selection; the menu acts on all three
        // rows, not just the clicked one.
        window->listPanel()->view()->selectAll();
        window->showMessageMenu(0, QPoint());
        QCOMPARE(window->listPanel()->selectedRows().size(), std::size_t(3));

        std::string notAllowed;
        Texts refused;
        // Sent is probed along with Drafts and Outbox to show that only the two folders for unsent
        // mail are refused.
        PickFolder(*window, "Inbox-Work", &notAllowed, &refused, {"Drafts", "Outbox", "Sent"});
        window->messageMenu()->indexedItem(QStringLiteral("mnuMsgCopyMove"), 0)->trigger();
        // The picker reports the refused folders as one semicolon-separated string.
        QCOMPARE(notAllowed, std::string("Drafts;Outbox"));
        QCOMPARE(refused, (Texts{"Drafts", "Outbox"}));
        // Stored in the order copied: the bottom of the list first.
        QCOMPARE(StoredSubjects("Inbox-Work"), (Texts{"First", "Second", "Third"}));
        // Copying leaves all three messages in Inbox.
        QCOMPARE(window->listPanel()->itemCount(), 3);

        // A cancelled picker copies nothing.
        PickFolder(*window, "");
        window->messageMenu()->indexedItem(QStringLiteral("mnuMsgCopyMove"), 0)->trigger();
        QCOMPARE(StoredSubjects("Inbox-Work").size(), std::size_t(3));
    }

    void unsentMessagesMoveIntoTheDrafts() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Outbox", "One", "1;k0000");
        Store("Outbox", "Two", "1;k0001");
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Outbox");
        window->listPanel()->view()->selectAll();
        std::string notAllowed = "unset";
        PickFolder(*window, "Drafts", &notAllowed);
        // Entry 1 of Copy/Move moves the messages, so they leave Outbox. With every selected
        // message unsent, the picker refuses nothing.
        window->messageMenu()->indexedItem(QStringLiteral("mnuMsgCopyMove"), 1)->trigger();
        QCOMPARE(notAllowed, std::string());
        // Bottom-up again: "One" is the bottom row and is stored first.
        QCOMPARE(StoredSubjects("Drafts"), (Texts{"One", "Two"}));
        QVERIFY(StoredSubjects("Outbox").empty());
        QCOMPARE(window->listPanel()->itemCount(), 0);
        // No message box came up during the move.
        QVERIFY(desk.boxes.empty());
    }

    void folderMovesThroughThePickerThatRefusesItsOwnPlaces() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // Inbox-Work-Old is a child of Inbox-Work and has to move with it. Inbox-Other and
        // Sent-Archive are free places to go.
        for (const char* base : {"Inbox-Work", "Inbox-Work-Old", "Inbox-Other", "Sent-Archive"})
            EnsureIndex(base);
        Store("Inbox-Work", "Kept");
        auto window = test::LoadedMainWindow();
        // The right click makes Inbox-Work the folder the menu acts on. The menu is then hidden so
        // the item can be triggered directly.
        RightClickNode(*window, "Inbox-Work");
        window->folderMenu()->hide();
        std::string notAllowed;
        Texts refused;
        PickFolder(*window, "Sent-Archive", &notAllowed, &refused,
                   {"Inbox", "Inbox-Work", "Inbox-Work-Old", "Outbox", "Drafts", "Sent",
                    "Inbox-Other", "Sent-Archive"});
        Item(window->folderMenu(), "mnuFolderMoveTo")->trigger();
        QCOMPARE(notAllowed, std::string("Outbox;Drafts;Inbox-Work;&Inbox"));
        // The picker refuses the folder's current parent, the folder itself, its child, Outbox and
        // Drafts. Sent, Inbox-Other and Sent-Archive are accepted.
        QCOMPARE(refused, (Texts{"Inbox", "Inbox-Work", "Inbox-Work-Old", "Outbox", "Drafts"}));
        // The moved folder takes a key under its new parent, and its child follows it.
        QVERIFY(window->folderPanel()->hasNode("Sent-Archive-Work"));
        QVERIFY(window->folderPanel()->hasNode("Sent-Archive-Work-Old"));
        QVERIFY(!window->folderPanel()->hasNode("Inbox-Work"));
        QCOMPARE(StoredSubjects("Sent-Archive-Work"), Texts{"Kept"});
        // The old index file is gone, so the folder was moved rather than copied.
        QVERIFY(!FileExists(IndexPath("Inbox-Work")));
    }

    void importedMessageTakesItsDateButNeverOneInTheFuture() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        const std::string future = home.file("future.eml");
        test::TempHome::WriteFile(future,
                                  Source("From the future", {}, "Tue, 1 Jan 2036 10:00:00 +0000"));
        auto window = test::LoadedMainWindow();
        RightClickNode(*window, "Inbox");
        window->folderMenu()->hide();
        ui::FileChoice asked;
        ChooseFile(*window, future, &asked);
        // The clock is read before and after the import, so the check still passes if the time
        // changes during the import.
        const std::string before = RDate(Now());
        Item(window->folderMenu(), "mnuFolderImportMsg")->trigger();
        const std::string after = RDate(Now());
        QCOMPARE(asked.title, std::string("Import E-Mail"));
        QCOMPARE(asked.hints,
                 std::string("Please choose an e-mail file you want to import to this folder"));
        // The file types hold a description and pattern per entry, separated by a NUL character.
        QCOMPARE(asked.fileTypes, std::string("E-Mail files (*.eml)") + '\0' + "All files (*.*)");
        QCOMPARE(window->listPanel()->itemCount(), 1);
        const std::string rdate = GetMessageProperty(2, "RDate", "Inbox");
        // The received date begins with the time before or the time after the import, not the 2036
        // Date header. `find(...) == 0` checks for a prefix.
        QVERIFY2(rdate.find(before) == 0 || rdate.find(after) == 0, rdate.c_str());
        // The stored source is the file's text unchanged, its future Date header included.
        QCOMPARE(StoredSource("Inbox", 0),
                 Source("From the future", {}, "Tue, 1 Jan 2036 10:00:00 +0000"));
    }

    void outboxImportsOnlyMessagesWaitingToBeSent() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        const std::string ordinary = home.file("ordinary.eml");
        const std::string unsent = home.file("unsent.eml");
        test::TempHome::WriteFile(ordinary, Source("Ordinary"));
        test::TempHome::WriteFile(unsent, Source("Unsent", "1;k0000"));
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Outbox");
        ChooseFile(*window, ordinary);
        // The file has no X-Unsent header, so Outbox refuses it with a single error box.
        window->importMessageClick();
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(desk.boxes[0].prompt,
                 std::string("This message cannot be imported to the drafts folder or outbox."));
        QCOMPARE(desk.boxes[0].title, std::string("Error!"));
        QCOMPARE(desk.boxes[0].buttons, std::string("OK"));
        ChooseFile(*window, unsent);
        // The unsent file is accepted, and no further box is added.
        window->importMessageClick();
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(StoredSubjects("Outbox"), Texts{"Unsent"});
    }

    void importedFolderTakesTheNextFreeName() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // The folder is stored under Sent first, then its index and data file are moved out of the
        // data folder. This leaves an outside copy to import while "Inbox-Projects" already holds
        // the plain name.
        Store("Sent-Projects", "Carried over");
        EnsureIndex("Inbox-Projects");
        const std::string outside = home.file("outside");
        fs::create_directory(outside);
        const std::string index = outside + "/Sent-Projects.idx";
        fs::rename(IndexPath("Sent-Projects"), index);
        fs::rename(DataFilePath("Sent-Projects"), outside + "/Sent-Projects.001");
        auto window = test::LoadedMainWindow();
        RightClickNode(*window, "Inbox");
        window->folderMenu()->hide();
        ui::FileChoice asked;
        ChooseFile(*window, index, &asked);
        Item(window->folderMenu(), "mnuFolderImportFolder")->trigger();
        QCOMPARE(asked.title, std::string("Import Folder"));
        QCOMPARE(asked.hints, std::string("Please choose a folder file you want to import"));
        QVERIFY(desk.boxes.empty());
        // "Projects" is taken under Inbox, so the import gets the key "Inbox-Projects (2)", placed
        // under Inbox.
        QCOMPARE(window->folderPanel()->parentKey("Inbox-Projects (2)"), std::string("Inbox"));
        QCOMPARE(window->folderPanel()->nodeText("Inbox-Projects (2)"),
                 std::string("Projects (2) (1)"));
        QCOMPARE(StoredSubjects("Inbox-Projects (2)"), Texts{"Carried over"});
        // Importing copies the folder and leaves the chosen index file where it was.
        QVERIFY(FileExists(index));

        // Again: the third copy, with the name's counter at 3.
        window->importFolderClick();
        QVERIFY(window->folderPanel()->hasNode("Inbox-Projects (3)"));

        // An index without its data file is refused.
        fs::remove(outside + "/Sent-Projects.001");
        // Without its data file the index is refused, one box is recorded, and no "(4)" folder is
        // created.
        window->importFolderClick();
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(desk.boxes[0].prompt,
                 std::string("There is no data file existing for this folder. Cannot import the "
                             "folder"));
        QCOMPARE(desk.boxes[0].title, std::string("Cannot import folder"));
        QVERIFY(!window->folderPanel()->hasNode("Inbox-Projects (4)"));
    }

    void editedHeadersReplaceTheUnsentMessage() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // The message is stored in Outbox with an X-Unsent value, so the window offers Edit header
        // for it.
        Store("Outbox", "Draft subject", "1;k0002");
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Outbox");
        // Opening the menu on row 0 makes it the message the command acts on; the menu is then
        // hidden before the item is triggered.
        window->showMessageMenu(0, QPoint());
        window->messageMenu()->hide();
        QStringList offered;
        // The hook answers the editor: it records the offered header lines, sets Subject to a
        // non-ASCII value, applies it with addChangeClick, then confirms.
        window->contextMenuDialogs().runHeaderEditor = [&](ui::HeaderLinesEditor& editor) {
            offered = editor.lines();
            editor.nameField()->setText(QStringLiteral("Subject"));
            editor.valueField()->setText(QString::fromUtf8("Grüße"));
            editor.addChangeClick();
            editor.okClick();
        };
        Item(window->messageMenu(), "mnuMsgEditHeader")->trigger();
        QVERIFY(!offered.filter(QStringLiteral("Subject: Draft subject")).isEmpty());
        // The X-Unsent line is not offered for editing, in any letter case, yet it is kept in the
        // stored result.
        QVERIFY(offered.filter(QStringLiteral("X-Unsent"), Qt::CaseInsensitive).isEmpty());
        // The folder still lists one live entry titled "Draft subject". The original number 2 is
        // flagged deleted, and the live entry's source carries the new Subject, the old X-Unsent
        // and the same body.
        QCOMPARE(StoredSubjects("Outbox"), Texts{"Draft subject"});
        QCOMPARE(GetMessageProperty(2, "deleted", "Outbox"), std::string("1"));
        const std::string source = StoredSource("Outbox", 0);
        const MailMessage edited = GetMailHeaders(source);
        QCOMPARE(edited.Subject, std::string("Grüße"));
        QCOMPARE(edited.XUnsent, std::string("1;k0002"));
        QVERIFY(source.find("\r\n\r\nBody of Draft subject\r\n") != std::string::npos);
        QCOMPARE(window->listPanel()->itemCount(), 1);

        // Cancelled: the message stays as it is.
        window->contextMenuDialogs().runHeaderEditor = [](ui::HeaderLinesEditor& editor) {
            editor.cancelClick();
        };
        window->showMessageMenu(0, QPoint());
        Item(window->messageMenu(), "mnuMsgEditHeader")->trigger();
        QCOMPARE(StoredSource("Outbox", 0), source);
    }

    void savedMessageIsTheSourceUnderTheSubjectsName() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // The subject holds characters that the saved file's name leaves out.
        Store("Inbox", "Re: a/b? <c>");
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        window->showMessageMenu(0, QPoint());
        window->messageMenu()->hide();
        const std::string target = home.file("saved.eml");
        ui::FileChoice asked;
        ChooseFile(*window, target, &asked);
        // The sounds are cleared first, so only the save's sound is counted.
        desk.sounds.clear();
        Item(window->messageMenu(), "mnuMsgSave")->trigger();
        QCOMPARE(asked.title, std::string("Save message to file"));
        QVERIFY(asked.save);
        // The name drops ':', '/', '?', '<' and '>' from the subject: "Re: a/b? <c>" becomes "Re
        // ab c", and ".eml" is added.
        QCOMPARE(asked.fileName, std::string("Re ab c.eml"));
        // The saved file is the message source exactly as stored.
        QCOMPARE(test::TempHome::ReadFile(target), Source("Re: a/b? <c>"));
        QCOMPARE(desk.sounds, Texts{"19"});
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(FolderMessageMenusTest)
#include "folder_message_menus_test.moc"
