// The main window driven through its own slots on real folder files: showing folders, the
// list's look and counts, sorting, marking as read, dropping messages and folders, the
// command box and the shutdown.
#include "ui/main_window/main_window.h"

#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>
#include <clocale>
#include <filesystem>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/startup.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/message_props.h"
#include "store/message_store.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/desktop/exit_blockers.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_command_box.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/mark_read_timer.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"
#include "ui/theme/theme_palette.h"

using namespace orv;
using ui::MainWindow;

namespace {

// One message to store: its subject, Date header, time of receipt, read flag, X-Unsent value
// (empty for none) and attachment flag. The defaults make an unread received message without an
// attachment.
struct Sample {
    Sample(std::string subject, std::string date, std::string rdate, bool read = false,
           std::string unsent = {}, bool attachment = false)
        : subject(std::move(subject)),
          date(std::move(date)),
          rdate(std::move(rdate)),
          read(read),
          unsent(std::move(unsent)),
          attachment(attachment) {}
    std::string subject;
    std::string date;   // the Date header
    std::string rdate;  // time of receipt, YYYYMMDDhhmm
    bool read;
    std::string unsent;  // X-Unsent header
    bool attachment;
};

// Stores the sample in the folder as received mail.
void Store(const std::string& folder, const Sample& sample) {
    // Every sample has the same sender and recipient. The body names the subject, so a test can
    // tell the messages apart in the view.
    std::string source =
        "From: Sender <sender@example.org>\r\nTo: you@example.org\r\nSubject: " + sample.subject +
        "\r\nDate: " + sample.date + "\r\n";
    // The header is only added when a value is given, as for a draft or a waiting message.
    if (!sample.unsent.empty()) source += "X-Unsent: " + sample.unsent + "\r\n";
    source += "\r\nBody of " + sample.subject + "\r\n";
    MailMessage headers = GetMailHeaders(source);
    // These index fields are set from the sample and not from the parsed source, so the receipt
    // time, read state and attachment flag need not match the text.
    headers.RDate = sample.rdate;
    headers.Read = sample.read ? 1 : 0;
    headers.Attachment = sample.attachment ? 1 : 0;
    // An empty string is success. A failure here returns only from this helper but still fails the
    // test.
    QCOMPARE(SaveMsg(headers, source, folder), std::string());
}

// Four received messages in the Inbox: unread, read, deleted, and unread with an attachment.
void StoreFourInboxMessages() {
    // Message numbers in a folder start at 2: "Unread one" is 2, "Read one" 3, "Deleted" 4 and
    // "Unread attached" 5, so DelMsg(4) removes "Deleted".
    Store("Inbox", {"Unread one", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
    Store("Inbox", {"Read one", "Tue, 8 Dec 2026 10:00:00 +0000", "202612081000", true});
    Store("Inbox", {"Deleted", "Wed, 9 Dec 2026 10:00:00 +0000", "202612091000"});
    Store("Inbox",
          {"Unread attached", "Thu, 10 Dec 2026 10:00:00 +0000", "202612101000", false, "", true});
    DelMsg(4, "Inbox");
}

// Selects the folder's node and shows the folder, as a click on the node does.
void ShowFolder(MainWindow& window, const std::string& key) {
    // Selecting first keeps the tree and the list on the same folder, which the message commands
    // and the list updates need, as the tree-press test explains.
    window.folderPanel()->selectNode(key);
    window.showFolder(key);
}

// Reads the display text of one cell through the list model.
std::string Column(MainWindow& window, int row, int column) {
    auto* model = window.listPanel()->model();
    return model->data(model->index(row, column), Qt::DisplayRole).toString().toStdString();
}

// Collects the subject of every row, in the order the list shows them.
std::vector<std::string> Subjects(MainWindow& window) {
    std::vector<std::string> subjects;
    for (int row = 0; row < window.listPanel()->itemCount(); ++row)
        subjects.push_back(Column(window, row, 0));
    return subjects;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
  private slots:
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    // A folder's list takes the place of the about area; the root brings the about area back.
    void showingAFolderSwapsTheAboutAreaForItsList() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        // A freshly loaded window shows the about area, because no folder is shown yet.
        QVERIFY(window->aboutArea()->isVisible());
        ShowFolder(*window, "Inbox");
        QVERIFY(window->listPanel()->isVisible());
        QVERIFY(!window->aboutArea()->isVisible());
        ShowFolder(*window, "root");
        QVERIFY(window->aboutArea()->isVisible());
        QVERIFY(!window->listPanel()->isVisible());
        // With root shown, no folder index is current, so the shown index is empty.
        QCOMPARE(window->shownIndex(), std::string());
    }

    // Newest receipt first (SortKey 3, SortOrder 1 by default); the deleted one is gone, and
    // the first row is the current one.
    void listShowsLiveMessagesNewestFirst() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreFourInboxMessages();
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        // "Deleted" is left out, and the three that remain come with the newest receipt first.
        QCOMPARE(Subjects(*window),
                 (std::vector<std::string>{"Unread attached", "Read one", "Unread one"}));
        auto* model = window->listPanel()->model();
        // Row 2 is the oldest, message 2, which was stored first and so starts the data file.
        QCOMPARE(model->item(2).number, 2);
        QCOMPARE(model->item(2).start, 0);
        // The second message begins where the first one ends, so the messages lie end to end in
        // the data file.
        QCOMPARE(model->item(1).start, model->item(2).length);
        QCOMPARE(model->item(0).rdate, std::string("202612101000"));
        QCOMPARE(window->listPanel()->currentRow(), 0);
    }

    // Unread messages are red, read ones in the text colour; the flags tell read and attached.
    void listRowsShowReadStateAndAttachment() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreFourInboxMessages();
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        auto* model = window->listPanel()->model();
        QVERIFY(!model->item(0).read && model->item(0).attachment);
        QVERIFY(model->item(1).read && !model->item(1).attachment);
        // Column 1 is the sender column, coloured by read state.
        QCOMPARE(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(),
                 ui::palette::red);
        QCOMPARE(model->data(model->index(1, 1), Qt::ForegroundRole).value<QColor>(),
                 ui::palette::text);
    }

    // Showing a folder corrects its stored counts and the unread count on its node.
    void showingAFolderStoresItsCounts() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreFourInboxMessages();
        SetFolderProp("Inbox", "Unread", 0);  // a stale cache the showing corrects
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        // Three messages remain after the delete, and two of them are unread: "Unread one" and
        // "Unread attached".
        QCOMPARE(GetFolderProp("Inbox", "NoRealMail"), 3);
        QCOMPARE(GetFolderProp("Inbox", "Unread"), 2);
        QCOMPARE(window->folderPanel()->nodeText("Inbox"), std::string("Inbox (2)"));
    }

    // Received mail is listed by its sender; Sent and Drafts hold the user's own messages, so
    // the column is headed "To" and a draft shows its recipient.
    void secondColumnShowsTheSenderOrTheRecipient() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreFourInboxMessages();
        // The draft is stored read and with an X-Unsent value, as an unsent message would be.
        Store("Drafts",
              {"Draft", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true, "1;k0000"});
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        QCOMPARE(window->listPanel()->headerButton(1)->caption(), QStringLiteral("From"));
        ShowFolder(*window, "Sent");
        QCOMPARE(window->listPanel()->headerButton(1)->caption(), QStringLiteral("To"));
        // Sent holds nothing in this test, yet its header still reads "To".
        QCOMPARE(window->listPanel()->itemCount(), 0);
        ShowFolder(*window, "Drafts");
        QCOMPARE(window->listPanel()->headerButton(1)->caption(), QStringLiteral("To"));
        // The draft's row shows its recipient, not the fixed sender that Store writes.
        QCOMPARE(Column(*window, 0, 1), std::string("you@example.org"));
    }

    // A standard folder cannot be deleted, but folders can be made below it.
    void standardFolderOffersNewButNotDelete() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Sent");
        // isCaptionEnabled tells whether the bar button acts on a click.
        QVERIFY(!window->folderPanel()->deleteButton()->isCaptionEnabled());
        QVERIFY(window->folderPanel()->newButton()->isCaptionEnabled());
    }

    // Raw UTF-8 in a header stays as it is: the list, the frame and the tree show the letters.
    void greekAndJapaneseSubjectsShowAsWrittenInTheListAndTheFrame() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        const std::string greek =
            "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 "
            "\xce\xba\xcf\x8c\xcf\x83\xce\xbc\xce\xb5";
        const std::string japanese =
            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae"
            "\xe4\xbb\xb6\xe5\x90\x8d";
        // The part after "Inbox-" is the node's own name, and the tree shows only that part, as
        // checked next.
        const std::string folder = "Inbox-\xce\x91\xcf\x81\xcf\x87\xce\xb5\xce\xaf\xce\xbf";
        Store(folder, {greek, "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        Store(folder, {japanese, "Tue, 8 Dec 2026 10:00:00 +0000", "202612081000", true});
        auto window = test::LoadedMainWindow();
        QCOMPARE(window->folderPanel()->tree()->itemOfKey(folder)->text(0),
                 QString::fromUtf8("\xce\x91\xcf\x81\xcf\x87\xce\xb5\xce\xaf\xce\xbf"));
        window->folderPanel()->selectNode(folder);
        window->showFolder(folder);
        window->openMsgFrame();
        auto* model = window->listPanel()->model();
        for (const std::string& subject : {japanese, greek}) {
            // The Greek subject was stored first, so it is message 2, and the Japanese one is 3.
            const int row = model->rowOfNumber(subject == greek ? 2 : 3);
            const QString expected = QString::fromUtf8(subject);
            QCOMPARE(model->data(model->index(row, 0), Qt::DisplayRole).toString(), expected);
            // Selecting a row while the frame is open shows that message in the frame.
            window->listPanel()->selectOnly(row);
            QCOMPARE(window->messageFrame()->fullSubject(), expected);
            QCOMPARE(window->messageFrame()->subjectLabel()->text(), expected);
            QVERIFY(window->messageFrame()->textBox()->text().find("Body of " + subject) !=
                    std::string::npos);
        }
    }

    void dateSortsByReceiptTimeAndAgainReversesTheOrder() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // Date headers in the opposite order to the times of receipt.
        Store("Inbox", {"B middle", "Sat, 12 Dec 2026 10:00:00 +0000", "202612020000", true});
        Store("Inbox", {"a first", "Sun, 13 Dec 2026 10:00:00 +0000", "202612010000", true});
        Store("Inbox", {"C last", "Fri, 11 Dec 2026 10:00:00 +0000", "202612030000", true});
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        const std::vector<std::string> newestFirst{"C last", "B middle", "a first"};
        const std::vector<std::string> oldestFirst{"a first", "B middle", "C last"};
        // The default sort is by receipt time, newest first, so "C last" leads.
        QCOMPARE(Subjects(*window), newestFirst);
        using Mark = ui::BarButton::SortMark;
        ui::MessageListPanel* panel = window->listPanel();
        // Header button 2 is the date column and carries the default sort mark; the subject button
        // carries none.
        QCOMPARE(panel->headerButton(2)->sortMark(), Mark::Descending);
        QCOMPARE(panel->headerButton(0)->sortMark(), Mark::None);
        // Sort key 3 is the receipt time that the date column uses. Calling it again on the
        // current key flips the order.
        window->sortByColumn(3);
        QCOMPARE(Subjects(*window), oldestFirst);
        QCOMPARE(panel->headerButton(2)->sortMark(), Mark::Ascending);
        window->sortByColumn(3);
        QCOMPARE(Subjects(*window), newestFirst);
        // Another column keeps the order (descending) and ignores case.
        window->sortByColumn(0);
        QCOMPARE(Subjects(*window), (std::vector<std::string>{"C last", "B middle", "a first"}));
        window->sortByColumn(0);
        QCOMPARE(Subjects(*window), oldestFirst);
        // Order 0 is ascending, which matches the marks on the buttons.
        QCOMPARE(window->listPanel()->model()->sortOrder(), 0);
        QCOMPARE(panel->headerButton(0)->sortMark(), Mark::Ascending);
        QCOMPARE(panel->headerButton(2)->sortMark(), Mark::None);

        // Exit writes the sort key and the order to the settings: the subject column (0) and
        // ascending (0).
        window->exitClick();
        QCOMPARE(Setting(setting::kSortKey.name), std::string("0"));
        QCOMPARE(Setting(setting::kSortOrder.name), std::string("0"));
    }

    void unreadMessageIsMarkedReadOnTheSixthTickAndTheCountRestartsOnAnotherSelection() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", {"First", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        Store("Inbox", {"Second", "Tue, 8 Dec 2026 10:00:00 +0000", "202612081000"});
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        window->openMsgFrame();
        QVERIFY(window->msgFrameOpen());
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Second"));
        // The timer is running as soon as an unread message is shown in the frame.
        QVERIFY(window->markReadTimer()->isActive());
        auto* model = window->listPanel()->model();

        // Three ticks are counted on "Second", and they must not carry over to the next selection.
        for (int tick = 0; tick < 3; ++tick) window->markReadTick();
        window->listPanel()->selectOnly(1);  // another message: the count starts again
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("First"));
        // Five ticks on "First" leave both rows unread.
        for (int tick = 0; tick < 5; ++tick) window->markReadTick();
        QVERIFY(model->isUnread(1));
        QVERIFY(model->isUnread(0));
        // The sixth tick since the selection marks "First" read. Row 1 leaves the red, message 2
        // is written as read, and the Inbox count drops from 2 to 1.
        window->markReadTick();
        QVERIFY(!model->isUnread(1));
        QCOMPARE(model->data(model->index(1, 0), Qt::ForegroundRole).value<QColor>(),
                 ui::palette::text);
        QCOMPARE(GetMessageProperty(2, "read", "Inbox"), std::string("1"));
        QCOMPARE(GetFolderProp("Inbox", "Unread"), 1);
        QCOMPARE(window->folderPanel()->nodeText("Inbox"), std::string("Inbox (1)"));
        QCOMPARE(window->listPanel()->markButton()->line(2), QStringLiteral("unread"));

        // The mark button turns it back, and the closed frame stops the counting.
        window->markButtonClick();
        QVERIFY(model->isUnread(1));
        QCOMPARE(GetFolderProp("Inbox", "Unread"), 2);
        window->closeMsgFrame();
        // Eight ticks with the frame closed, more than the six needed, and the message stays
        // unread.
        for (int tick = 0; tick < 8; ++tick) window->markReadTick();
        QVERIFY(model->isUnread(1));
    }

    void markReadCountStartsAgainInAnotherFolderWithTheSameMessageKey() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", {"In the Inbox", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        Store("Sent", {"In Sent", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        window->openMsgFrame();
        // Four ticks here and two in Sent would make six if the count carried on, because the
        // selected message is number 2 in both folders.
        for (int tick = 0; tick < 4; ++tick) window->markReadTick();
        window->folderPanel()->selectNode("Sent");
        window->showFolder("Sent");  // its only message is "Message2" as well
        for (int tick = 0; tick < 2; ++tick) window->markReadTick();
        QVERIFY(window->listPanel()->model()->isUnread(0));
        // The Sent message stays unread on disk too.
        QCOMPARE(GetMessageProperty(2, "read", "Sent"), std::string("0"));
    }

    void folderWhoseMessagesAreAllDeletedLosesItsDataFile() {
        // A folder name beyond ASCII ("W\xc3\xbcrk").
        for (const std::string folder : {"Inbox", "Inbox-W\xc3\xbcrk"}) {
            test::TempHome home;
            test::ScriptedDesktop desk;
            Store(folder, {"Gone", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
            Store(folder, {"Also gone", "Mon, 7 Dec 2026 11:00:00 +0000", "202612071100"});
            // Deletes both messages, numbers 2 and 3. The index then holds only deleted records,
            // while the data file remains.
            DelMsg(2, folder);
            DelMsg(3, folder);
            QVERIFY(FileExists(DataFilePath(folder)));
            auto window = test::LoadedMainWindow();
            window->folderPanel()->selectNode(folder);
            // Showing the folder finds no live message and removes its data file.
            window->showFolder(folder);
            QCOMPARE(window->listPanel()->itemCount(), 0);
            QVERIFY2(!FileExists(DataFilePath(folder)), folder.c_str());
            QCOMPARE(GetFolderProp(folder, "Unused"), 0);
            QCOMPARE(GetFolderProp(folder, "NoRealMail"), 0);
            QVERIFY(!window->listPanel()->markButton()->isCaptionEnabled());
            QVERIFY(!window->listPanel()->deleteButton()->isCaptionEnabled());
            // The last sound played must be "19", the same one the drag-and-drop test ends with.
            QCOMPARE(desk.sounds.back(), std::string("19"));
        }
    }

    void folderWhoseIndexCannotBeReadKeepsItsDataFile() {
        test::TempHome home;
        test::ScriptedDesktop desk;  // the error window answers "Ignore error"
        Store("Inbox", {"Kept", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        // An index that fails to read: a folder in its place.
        std::filesystem::remove(IndexPath("Inbox"));
        std::filesystem::create_directory(IndexPath("Inbox"));
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        // The read error is reported through the scripted desktop. The list stays empty, yet the
        // data file is not removed.
        QVERIFY(!desk.errors.empty());
        QCOMPARE(window->listPanel()->itemCount(), 0);
        QVERIFY(FileExists(DataFilePath("Inbox")));
    }

    // Garbage whose records all read as deleted: the folder is damaged, not empty, and the
    // messages in its data file stay.
    void folderWithAGarbageIndexIsReportedAndKeepsItsDataFile() {
        test::TempHome home;
        test::ScriptedDesktop desk;  // the error window answers "Ignore error"
        for (const char* subject : {"One", "Two", "Three"})
            Store("Inbox", {subject, "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        // The data file is read before the index is overwritten, so it can be compared byte for
        // byte afterwards.
        const std::string data = test::TempHome::ReadFile(DataFilePath("Inbox"));
        // Four records of one repeated byte, one more than the messages stored. The file size
        // stays a whole number of records.
        test::TempHome::WriteFile(IndexPath("Inbox"), std::string(4 * kRecordSize, '\x7f'));
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        // Exactly one error is raised and it names the Inbox, while the messages stay in the data
        // file.
        QCOMPARE(desk.errors.size(), std::size_t(1));
        QVERIFY(desk.errors[0].description.find("Inbox") != std::string::npos);
        QCOMPARE(window->listPanel()->itemCount(), 0);
        QCOMPARE(test::TempHome::ReadFile(DataFilePath("Inbox")), data);
    }

    void outboxTakesOnlyUnsentMessagesAndOtherFoldersTakeAny() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Drafts", {"Received", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        Store("Drafts",
              {"Waiting", "Mon, 7 Dec 2026 11:00:00 +0000", "202612071100", true, "1;k0000"});
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Drafts");
        window->showFolder("Drafts");
        // Message 2 is "Received" and 3 is "Waiting". It is a move, since the last argument is
        // false.
        window->dropMessages({2, 3}, "Outbox", false);
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        // Only the received message is refused, with a box that names its subject.
        QCOMPARE(desk.boxes[0].prompt,
                 std::string("Cannot drop the mail with the subject \"Received\" into the Outbox "
                             "or Drafts folder."));
        QCOMPARE(desk.boxes[0].title, std::string("Error"));
        QCOMPARE(GetFolderProp("Outbox", "NoRealMail") + 0, 0);  // counts refresh when shown
        QCOMPARE(Subjects(*window), std::vector<std::string>{"Received"});
        // "Waiting" lands in the Outbox as its first message, number 2. Only the first seven
        // characters, the length of "Waiting", are compared.
        QCOMPARE(GetMessageProperty(2, "Subject", "Outbox").substr(0, 7), std::string("Waiting"));

        // Ctrl copies: the message stays, and Inbox takes received mail.
        window->dropMessages({2}, "Inbox", true);
        QCOMPARE(Subjects(*window), std::vector<std::string>{"Received"});
        // The copy becomes message 2 of the Inbox.
        QCOMPARE(GetMessageProperty(2, "Subject", "Inbox").substr(0, 8), std::string("Received"));
        // root holds no mail, so the drop is refused with a second box.
        window->dropMessages({2}, "root", false);
        QCOMPARE(desk.boxes.back().prompt, std::string("You can't drop mail into this directory"));
        QCOMPARE(desk.boxes.size(), std::size_t(2));
    }

    void draggedListItemsDropOntoAFolderNode() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", {"Dragged", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        Store("Inbox", {"Stays", "Mon, 7 Dec 2026 11:00:00 +0000", "202612071100", true});
        auto window = test::LoadedMainWindow();
        // A fixed size gives the tree room, so the centre of each node lies inside the viewport.
        window->resize(1000, 700);
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        auto* model = window->listPanel()->model();
        const int row = model->rowOfNumber(2);
        // The drag data comes from the model itself, the same data a real drag of the "Dragged"
        // row would carry.
        std::unique_ptr<QMimeData> mime(model->mimeData({model->index(row, 0)}));
        ui::FolderTreeWidget* tree = window->folderPanel()->tree();
        auto pointOf = [&](const std::string& key) {
            return tree->visualItemRect(tree->itemOfKey(key)).center();
        };
        // Sends the enter and move events that a real drag sends to the viewport. It returns
        // whether the move was accepted, which is what lets a drop happen there.
        auto dragOver = [&](const std::string& key) {
            QDragEnterEvent enter(pointOf(key), Qt::MoveAction | Qt::CopyAction, mime.get(),
                                  Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &enter);
            QDragMoveEvent move(pointOf(key), Qt::MoveAction | Qt::CopyAction, mime.get(),
                                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &move);
            return move.isAccepted();
        };
        // root refuses the drag and Sent accepts it.
        QVERIFY(!dragOver("root"));
        QVERIFY(dragOver("Sent"));
        QDropEvent drop(pointOf("Sent"), Qt::MoveAction | Qt::CopyAction, mime.get(),
                        Qt::LeftButton, Qt::NoModifier);
        // Without Ctrl the drop moves the message: it leaves the Inbox list and becomes message 2
        // of Sent.
        QApplication::sendEvent(tree->viewport(), &drop);
        QCOMPARE(Subjects(*window), std::vector<std::string>{"Stays"});
        QCOMPARE(GetMessageProperty(2, "Subject", "Sent").substr(0, 7), std::string("Dragged"));
        QCOMPARE(desk.sounds.back(), std::string("19"));
    }

    void pressingATreeNodeWithAnyButtonShowsItsFolderOnce() {
        // The list must always show the folder selected in the tree: the message commands
        // and the store's list updates work on the selected folder.
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", {"In the Inbox", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        Store("Sent", {"In Sent", "Mon, 7 Dec 2026 11:00:00 +0000", "202612071100", true});
        auto window = test::LoadedMainWindow();
        window->resize(1000, 700);
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        ui::FolderTreeWidget* tree = window->folderPanel()->tree();
        auto pointOf = [&](const std::string& key) {
            return tree->visualItemRect(tree->itemOfKey(key)).center();
        };
        // Counts sound "17" as the mark of each time a folder is shown.
        auto shows = [&](int times) {
            return std::count(desk.sounds.begin(), desk.sounds.end(), "17") == times;
        };

        // A right click also selects the node and shows its folder.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, pointOf("Sent"));
        QCOMPARE(window->folderPanel()->selectedKey(), std::string("Sent"));
        QCOMPARE(Subjects(*window), std::vector<std::string>{"In Sent"});

        desk.sounds.clear();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pointOf("Inbox"));
        QCOMPARE(Subjects(*window), std::vector<std::string>{"In the Inbox"});
        QVERIFY(shows(1));
        desk.sounds.clear();
        // The last argument is a 1000 ms delay before the click, so the click is not taken as a
        // double click. The folder already shown is shown again, exactly once.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pointOf("Inbox"), 1000);
        QVERIFY(shows(1));  // a click on the shown folder shows it again
    }

    void folderCannotBeDroppedOntoItselfItsSubFoldersOrTheStandardFolders() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        for (const char* folder : {"Inbox-A", "Inbox-A-B", "Inbox-AB"})
            Store(folder, {"In " + std::string(folder), "Mon, 7 Dec 2026 10:00:00 +0000",
                           "202612071000", true});
        auto window = test::LoadedMainWindow();
        QVERIFY(window->folderPanel()->hasNode("Inbox-A-B"));
        // Inbox-A may not go onto itself, its child Inbox-A-B, its parent, the standard folders or
        // root. Sent and the sibling Inbox-AB, whose name only starts the same way, do take it.
        const struct {
            const char* target;
            bool accepted;
        } cases[] = {{"Inbox-A", false}, {"Inbox-A-B", false}, {"Inbox", false},
                     {"Trash", false},   {"Outbox", false},    {"Drafts", false},
                     {"root", false},    {"Sent", true},       {"Inbox-AB", true}};
        for (const auto& c : cases)
            QVERIFY2(window->acceptsFolderDrop("Inbox-A", c.target) == c.accepted, c.target);
        // A standard folder cannot be dropped anywhere.
        QVERIFY(!window->acceptsFolderDrop("Inbox", "Sent"));  // standard folders stay

        // A refused drop leaves the folder's files where they are.
        window->dropFolder("Inbox-A", "Trash");
        QVERIFY(FileExists(IndexPath("Inbox-A")));
        // The moved folder takes its children with it, so Inbox-A-B becomes Sent-A-B, and the
        // moved folder is selected under Sent.
        window->dropFolder("Inbox-A", "Sent");
        QVERIFY(FileExists(IndexPath("Sent-A-B")));
        QVERIFY(!FileExists(IndexPath("Inbox-A")));
        QCOMPARE(window->folderPanel()->parentKey("Sent-A"), std::string("Sent"));
        QCOMPARE(window->folderPanel()->selectedKey(), std::string("Sent-A"));
    }

    void newFolderIsSelectedAndShownAndADeletedOneGivesWayToItsParent() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        ui::FolderPanel* panel = window->folderPanel();
        panel->selectNode("Inbox");
        window->showFolder("Inbox");
        // The scripted answer to the name question, set before the click asks it.
        desk.boxAnswers = {"1;Work"};
        window->newFolderClick();
        QCOMPARE(panel->selectedKey(), std::string("Inbox-Work"));
        // The new folder is both selected and shown.
        QCOMPARE(window->shownIndex(), IndexPath("Inbox-Work"));
        // The message is stored after the folder is shown, so the list picks it up from the
        // store's report without another show.
        Store("Inbox-Work", {"Inside", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        QCOMPARE(Subjects(*window), std::vector<std::string>{"Inside"});
        window->listPanel()->selectOnly(0);
        window->openMsgFrame();
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Inside"));

        // The scripted answer to the delete question.
        desk.boxAnswers = {"2;"};
        window->deleteFolderClick();
        QVERIFY(!panel->hasNode("Inbox-Work"));
        QVERIFY(!FileExists(IndexPath("Inbox-Work")));
        QCOMPARE(panel->selectedKey(), std::string("Inbox"));
        QCOMPARE(window->shownIndex(), IndexPath("Inbox"));
        // The frame empties, because the folder its message came from is gone.
        QCOMPARE(window->messageFrame()->fullSubject(), QString());
    }

    void storeReportsReachTheShownListAndBringUnreadFoldersIntoView() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", {"Old", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        Store("Inbox-Work", {"Done", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        // Inbox is stored collapsed, so its child Inbox-Work starts out hidden.
        SetFolderProp("Inbox", "Expanded", 0);
        auto window = test::LoadedMainWindow();
        ui::FolderPanel* panel = window->folderPanel();
        panel->selectNode("Inbox");
        window->showFolder("Inbox");
        QVERIFY(!panel->tree()->itemOfKey("Inbox")->isExpanded());

        // Both messages are stored while the Inbox is shown. Only the Inbox one joins the list;
        // the Sent one only changes Sent's count.
        Store("Inbox", {"New", "Tue, 8 Dec 2026 10:00:00 +0000", "202612081000"});
        Store("Sent", {"Elsewhere", "Tue, 8 Dec 2026 10:00:00 +0000", "202612081000"});
        QCOMPARE(Subjects(*window), (std::vector<std::string>{"New", "Old"}));
        QVERIFY(window->listPanel()->model()->isUnread(0));
        QCOMPARE(panel->nodeText("Inbox"), std::string("Inbox (1)"));
        QCOMPARE(panel->nodeText("Sent"), std::string("Sent (1)"));

        // Unread mail in a sub-folder of a closed folder opens it.
        Store("Inbox-Work", {"Urgent", "Tue, 8 Dec 2026 10:00:00 +0000", "202612081000"});
        QCOMPARE(panel->nodeText("Inbox-Work"), std::string("Work (1)"));
        // The collapsed Inbox expands so that its unread sub-folder can be seen, and the list
        // still shows only the Inbox.
        QVERIFY(panel->tree()->itemOfKey("Inbox")->isExpanded());
        QCOMPARE(Subjects(*window), (std::vector<std::string>{"New", "Old"}));
    }

    void deletingTheCurrentMessageSelectsTheOneInItsPlaceElseTheLastAndFocusesTheTree() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // Newest receipt first: Four, Three, Two, One.
        Store("Inbox", {"One", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        Store("Inbox", {"Two", "Mon, 7 Dec 2026 11:00:00 +0000", "202612071100", true});
        Store("Inbox", {"Three", "Mon, 7 Dec 2026 12:00:00 +0000", "202612071200", true});
        Store("Inbox", {"Four", "Mon, 7 Dec 2026 13:00:00 +0000", "202612071300", true});
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        ui::MessageListPanel* list = window->listPanel();
        QCOMPARE(list->currentRow(), 0);

        // Message 2 is "One", in the last row.
        DelMsg(2, "Inbox");  // not the current one: the selection stays
        QCOMPARE(Subjects(*window), (std::vector<std::string>{"Four", "Three", "Two"}));
        QCOMPARE(list->currentRow(), 0);

        list->selectOnly(1);
        // Deleting "Three" at row 1 puts "Two" in its place at row 1, and the focus goes to the
        // folder tree.
        window->deleteMessageClick();
        QCOMPARE(Subjects(*window), (std::vector<std::string>{"Four", "Two"}));
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(window->focusWidget(), window->folderPanel()->tree());

        window->deleteMessageClick();  // the last one: its predecessor follows
        QCOMPARE(Subjects(*window), std::vector<std::string>{"Four"});
        QCOMPARE(list->currentRow(), 0);
        window->deleteMessageClick();
        QCOMPARE(list->itemCount(), 0);
        // With no rows left, no row is current, so currentRow is -1.
        QCOMPARE(list->currentRow(), -1);
    }

    void openCommandNeedsItsExactSpelling() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        const std::string file = std::string(ORV_FIXTURES_DIR) + "/main_window/opened.eml";
        // Lowercase "open:" is not the command, so nothing opens.
        window->commandBox()->SendCommand("open:" + file);
        QVERIFY(!window->msgFrameOpen());
        // The command is only taken in this exact mixed case. Once it runs, it empties the box.
        window->commandBox()->SendCommand("oPEN:" + file);
        QCOMPARE(window->commandBox()->text(), QString());
        QVERIFY(window->msgFrameOpen());
        QCOMPARE(window->messageFrame()->fullSubject(),
                 QStringLiteral("A message file opened by command"));
        QVERIFY(window->messageFrame()->textBox()->isVisible());
    }

    void exitIsRefusedWhileAWindowBlocksItThenCleansUp() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Trash", {"Thrown away", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        // Two files with names starting with "~" in the home, which the shutdown is expected to
        // remove.
        test::TempHome::WriteFile(home.file("~ovtest.htm"), "temporary");
        test::TempHome::WriteFile(home.file("~OV_page.html"), "a page the display wrote");
        auto window = test::LoadedMainWindow();
        // Counts shutDown to tell when the shutdown has actually ended.
        QSignalSpy ended(window.get(), &MainWindow::shutDown);
        QWidget composing;
        // A shown widget marked as blocking exit acts like an open compose window.
        ui::MarkAsBlockingExit(&composing);
        composing.show();

        // The exit command is refused: one box appears, sound "05" plays, the window stays
        // visible, no shutDown comes and Trash is kept.
        window->commandBox()->SendCommand("ExitOrvMail");
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(desk.boxes[0].title, std::string("Cannot exit"));
        QCOMPARE(desk.boxes[0].prompt,
                 std::string("You are editing or sending mail mail. You have to finish that "
                             "before ending ORVAN Mail."));
        QCOMPARE(desk.sounds.back(), std::string("05"));
        QVERIFY(window->isVisible());
        QCOMPARE(ended.count(), 0);
        QVERIFY(FileExists(IndexPath("Trash")));

        composing.hide();
        window->close();  // the system's close runs the same shutdown
        // Right after close the window is still visible. shutDown comes later, so QTRY waits for
        // it.
        QVERIFY(window->isVisible());
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!window->isVisible());
        // The shutdown empties Trash by removing its index, deletes the temporary files and stores
        // settings such as the subject column share.
        QVERIFY(!FileExists(IndexPath("Trash")));
        QVERIFY(!std::filesystem::exists(home.file("~ovtest.htm")));
        QVERIFY(!std::filesystem::exists(home.file("~OV_page.html")));
        QCOMPARE(desk.sounds.back(), std::string("15"));
        QVERIFY(!Setting(setting::kSubject.name).empty());
    }

    void handOverBringsTheWindowBackAndRunsTheCommandLine() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        window->showMinimized();
        // "#top#" only brings the window back from minimized and opens nothing.
        window->receiveHandOver("#top#");
        QVERIFY(!window->isMinimized());
        QVERIFY(!window->msgFrameOpen());
        const std::string file = std::string(ORV_FIXTURES_DIR) + "/main_window/opened.eml";
        // Any other hand-over line runs as a command line, and the quoted path after /log opens as
        // a message file.
        window->receiveHandOver("/log \"" + file + "\"");
        QVERIFY(window->msgFrameOpen());
        QCOMPARE(window->messageFrame()->fullSubject(),
                 QStringLiteral("A message file opened by command"));
        // A directory is no message file.
        window->closeMsgFrame();
        window->receiveHandOver(std::string(ORV_FIXTURES_DIR));
        QVERIFY(!window->msgFrameOpen());
    }

    void frameStaysOpenAcrossFoldersAndDeleteMovesToTheTrash() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", {"In inbox", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        Store("Inbox", {"Second", "Mon, 7 Dec 2026 11:00:00 +0000", "202612071100"});
        Store("Sent", {"Sent one", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Sent");
        window->showFolder("Sent");
        // The frame is opened in Sent and then the folder changes. It stays open on the Inbox's
        // current row, the newest one, "Second".
        window->openMsgFrame();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        QVERIFY(window->msgFrameOpen());
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Second"));

        window->listPanel()->view()->selectAll();
        // Deleting from the Inbox moves both messages to Trash, and its node counts the one unread
        // message, "Second".
        window->commandBox()->SendCommand("MsgDelete");
        QCOMPARE(window->listPanel()->itemCount(), 0);
        QCOMPARE(window->folderPanel()->nodeText("Trash"), std::string("Trash (1)"));
        // "Second" is message 3 of Trash, so "In inbox" went before it as message 2.
        QCOMPARE(GetMessageProperty(3, "Subject", "Trash").substr(0, 6), std::string("Second"));
        window->folderPanel()->selectNode("Trash");
        window->showFolder("Trash");
        QCOMPARE(window->listPanel()->itemCount(), 2);
        // In Trash the delete button is off, so the click deletes nothing and plays sound "05".
        QVERIFY(!window->listPanel()->deleteButton()->isCaptionEnabled());
        window->deleteMessageClick();
        QCOMPARE(window->listPanel()->itemCount(), 2);
        QCOMPARE(desk.sounds.back(), std::string("05"));
    }

    void frameShowsTheMessageOfTheNewFolderAtTheSamePlaceAndSize() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // Both the first message of their data files, of the same length.
        Store("Inbox", {"Alpha", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        Store("Sent", {"Bravo", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000", true});
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        window->openMsgFrame();
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Alpha"));
        window->folderPanel()->selectNode("Sent");
        window->showFolder("Sent");
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Bravo"));
        QVERIFY(window->messageFrame()->textBox()->text().find("Body of Bravo") !=
                std::string::npos);

        // Start 1234 and Length 567 against Start 12345 and Length 67 in one folder.
        for (const auto& [subject, length] : std::vector<std::pair<std::string, std::size_t>>{
                 {"One", 1234}, {"Two", 567}, {"Filler", 10544}, {"Three", 67}}) {
            std::string source = "Subject: " + subject + "\r\n\r\n";
            // Pads the source with x to exactly the length wanted.
            source.append(length - source.size(), 'x');
            MailMessage headers = GetMailHeaders(source);
            headers.Read = 1;
            QCOMPARE(SaveMsg(headers, source, "Drafts"), std::string());
        }
        window->folderPanel()->selectNode("Drafts");
        window->showFolder("Drafts");
        auto* list = window->listPanel();
        // Two is message 3 and Three is message 5, and each must show its own subject.
        list->selectOnly(list->indexOfNumber(3));
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Two"));
        list->selectOnly(list->indexOfNumber(5));
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Three"));
    }

    void renamingAFolderRenamesItsFilesAndStandardFoldersRefuse() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox-Old", {"Kept", "Mon, 7 Dec 2026 10:00:00 +0000", "202612071000"});
        auto window = test::LoadedMainWindow();
        ui::FolderPanel* panel = window->folderPanel();
        QCOMPARE(panel->nodeText("Inbox-Old"), std::string("Old (1)"));
        panel->selectNode("Inbox-Old");
        // beginRename starts the rename, and the new text set on the item then renames the
        // folder's files.
        panel->beginRename();
        panel->tree()->itemOfKey("Inbox-Old")->setText(0, "New");
        QVERIFY(FileExists(IndexPath("Inbox-New")));
        QVERIFY(!FileExists(IndexPath("Inbox-Old")));
        QCOMPARE(panel->nodeText("Inbox-New"), std::string("New (1)"));
        const std::string greek = "\xCE\x91\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF";
        panel->beginRename();
        // Renames again, this time to a name beyond ASCII.
        panel->tree()->itemOfKey("Inbox-New")->setText(0, QString::fromUtf8(greek));
        QVERIFY(FileExists(IndexPath("Inbox-" + greek)));
        QCOMPARE(panel->nodeText("Inbox-" + greek), greek + " (1)");

        panel->selectNode("Inbox");
        panel->beginRename();
        // Inbox refuses: its node text stays and no files are made under the new name.
        panel->tree()->itemOfKey("Inbox")->setText(0, "Elsewhere");
        QCOMPARE(panel->nodeText("Inbox"), std::string("Inbox"));
        QVERIFY(!FileExists(IndexPath("Elsewhere")));
    }

    void splitterAndColumnEdgesKeepTheirLimitsAndAreStored() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        window->resize(1000, 600);
        // At width 1000 the folder panel must stay between 270 pixels and half the window, 500.
        // Both 200 and 600 fall outside and change nothing.
        window->dragSplitter(200);  // narrower than 270 pixels: refused
        window->dragSplitter(600);  // wider than half the window: refused
        const int before = window->folderPanel()->width();
        window->dragSplitter(400);
        QVERIFY(window->folderPanel()->width() != before);
        window->releaseSplitter();
        // The width is stored as a percentage of the window width: a 400-pixel panel in 1000 gives
        // 40.
        const double stored = std::atof(Setting(setting::kFolderWidth.name).c_str());
        QVERIFY(std::abs(stored - window->folderPanel()->width() * 100.0 / 1000) < 0.01);

        ui::MessageListPanel* list = window->listPanel();
        // Shares of 0 leave the subject column at a share of 486.
        list->setColumnShares(0, 0);
        QCOMPARE(list->currentShares()[0], 486);
        // Dragging the subject edge far to the left stops at 15 pixels, which is 2 more than the
        // header button's own width.
        list->dragColumnEdge(0, -5000);  // the subject column keeps 15 pixels
        QCOMPARE(list->headerButton(0)->width() + 2, 15);
        list->dragColumnEdge(1, 5000);  // and so does the date column
        QCOMPARE(list->headerButton(2)->width(), 15);
        window->exitClick();
        // Exit stores the shares as they currently stand.
        QCOMPARE(std::atoi(Setting(setting::kSubject.name).c_str()), list->currentShares()[0]);
        QCOMPARE(std::atoi(Setting(setting::kAuthor.name).c_str()), list->currentShares()[1]);
    }

    void unreadRowsInBoldKeepTheListFont() {
        ui::MessageListModel model;
        model.setListFont(QFont(QStringLiteral("Serif"), 17));
        model.setBoldUnread(true);
        MessageListItem unread;
        unread.number = 2;
        model.setItems({unread});
        // The bold font of an unread row must keep the list font's family and size and only add
        // bold.
        const QFont font = model.data(model.index(0, 0), Qt::FontRole).value<QFont>();
        QVERIFY(font.bold());
        QCOMPARE(font.family(), QStringLiteral("Serif"));
        QCOMPARE(font.pointSize(), 17);
    }

    void subjectsSortWithoutCaseInEveryScript() {
        ui::MessageListModel model;
        // Greek alpha, Beta, Gamma: in byte order the capitals would come first.
        const std::string alpha = "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1";
        const std::string beta = "\xCE\x92\xCE\xAE\xCF\x84\xCE\xB1";
        const std::string gamma = "\xCE\x93\xCE\xAC\xCE\xBC\xCE\xBC\xCE\xB1";
        std::vector<MessageListItem> items(3);
        for (std::size_t i = 0; i < 3; ++i) {
            items[i].number = static_cast<int>(i) + 2;
            items[i].text = std::vector<std::string>{gamma, alpha, beta}[i];
        }
        // The sort is set before the items arrive, so setItems must sort them: subject column,
        // order 0, ascending.
        model.sortBy(0, 0);
        model.setItems(items);
        std::vector<std::string> order;
        for (int row = 0; row < 3; ++row) order.push_back(model.item(row).text);
        // Ascending without case gives alpha, beta, gamma.
        QCOMPARE(order, (std::vector<std::string>{alpha, beta, gamma}));
    }

    void columnSharesAreStoredAsReadWhateverTheListWidth() {
        // Shares worked back from whole-pixel widths came out a little smaller at every exit.
        for (const int width : {1013, 1111, 1234, 1357}) {
            test::TempHome home;
            test::ScriptedDesktop desk;
            WriteSetting(setting::kSubject.name, "486");
            WriteSetting(setting::kAuthor.name, "307");
            auto window = test::LoadedMainWindow();
            window->resize(width, 700);
            window->exitClick();
            QCOMPARE(Setting(setting::kSubject.name), std::string("486"));
            QCOMPARE(Setting(setting::kAuthor.name), std::string("307"));
            // 207 is what is left of 1000 after 486 and 307.
            QCOMPARE(Setting(setting::kDate.name), std::string("207"));
        }
    }

    void storedFolderWidthIsReadAlikeInEveryLocale() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // The program runs with the desktop's number format; the setting is written with ".".
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        // A German locale uses a comma as the decimal mark, so reading "30.5" by the locale's
        // rules would stop at the dot.
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) QSKIP("no German locale installed");
        WriteSetting(setting::kFolderWidth.name, "30.5");
        auto window = test::LoadedMainWindow();
        window->resize(1000, 600);
        const int width = window->folderPanel()->width();
        // The locale is restored before the compare, because a failed QCOMPARE returns at once and
        // would leave it set.
        std::setlocale(LC_NUMERIC, previous.c_str());
        // 30.5 percent of 1000 pixels is 305.
        QCOMPARE(width, 305);
    }

    void subjectTooWideIsShortenedWithDots() {
        const QFontMetrics metrics(QFont(QStringLiteral("Sans"), 12));
        const QString subject = QStringLiteral("A subject that is far too wide for its label");
        // A width that holds the whole subject returns it unchanged.
        QCOMPARE(ui::MessageFrame::ShortenToWidth(subject, metrics, 10000), subject);
        const QString shortened = ui::MessageFrame::ShortenToWidth(subject, metrics, 120);
        QVERIFY(shortened.endsWith(QStringLiteral("...")));
        QVERIFY(metrics.horizontalAdvance(shortened) <= 120);
        // The text before the dots must be the start of the subject.
        QVERIFY(subject.startsWith(shortened.chopped(3)));

        // Emoji are two UTF-16 units each: the shortening never cuts one in half.
        QString emoji;
        for (int i = 0; i < 40; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString fewer = ui::MessageFrame::ShortenToWidth(emoji, metrics, 120);
        QVERIFY(fewer.size() < emoji.size());
        QVERIFY(emoji.startsWith(fewer.chopped(3)));
        // Every character here takes two units, so an even count before the dots means no pair was
        // split.
        QVERIFY(fewer.chopped(3).size() % 2 == 0);
    }

    void entryAnimationSlidesThePanelsInAndDropsTheBarButtons() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        ui::MainWindowAnimations::setInstant(false);
        // Program() is shared by all tests. The speed and instant mode are set back right after
        // the load so later tests are not affected.
        Program().aniSpeed = 2;
        auto window = test::LoadedMainWindow();
        ui::MainWindowAnimations::setInstant(true);
        Program().aniSpeed = 1;
        // The first seven sounds, which belong to the entry animation, in order.
        const std::vector<std::string> entry(desk.sounds.begin(), desk.sounds.begin() + 7);
        QCOMPARE(entry, (std::vector<std::string>{"loop:28", "29", "10", "10", "10", "10", "10"}));
        QCOMPARE(desk.sounds.back(), std::string("15"));  // no folder shown: the about area
        QVERIFY(window->aboutArea()->isVisible());
        // After the animation the folder panel sits at x 6 and the about area 7 pixels past its
        // right edge; QRect::right is left + width - 1.
        QCOMPARE(window->folderPanel()->x(), 6);
        QCOMPARE(window->aboutArea()->x(), window->folderPanel()->geometry().right() + 7);
        // The exit button has come to rest at its top position after dropping in.
        QCOMPARE(window->topBar()->button(ui::MainWindowTopBar::Exit)->y(),
                 ui::MainWindowTopBar::kButtonTop);
        QVERIFY(Program().screenScale > 0);
        // Puts the scale back to 1 for the tests that follow.
        Program().screenScale = 1;
    }

    void welcomeQuestionAsksUntilTheBoxIsTicked() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // A scripted answer without the tick, so the question must come back at the next load.
        desk.boxAnswers = {"2;0"};
        {
            // Each window lives in its own block, so it is destroyed before the next one is made.
            MainWindow window;
            window.load({});
        }
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(desk.boxes[0].title, std::string("Welcome to ORVAN Mail!"));
        QCOMPARE(desk.boxes[0].extraText, std::string("Don't show this message again"));
        // This time the answer ticks the box.
        desk.boxAnswers = {"2;1"};
        {
            MainWindow window;
            window.load({});
        }
        MainWindow window;
        window.load({});
        // The third load asks nothing, so there are still two boxes.
        QCOMPARE(desk.boxes.size(), std::size_t(2));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
