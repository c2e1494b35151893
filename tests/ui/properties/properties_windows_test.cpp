// The folder and message properties windows on real folder files, offscreen, and the main
// window's maintenance: automatic compression of a shown folder, the properties window's
// "Compress" that reopens it with the new values, and the full backup of the command line.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "core/command_line.h"
#include "core/helpers.h"
#include "core/settings/settings.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/maintenance_properties.h"
#include "store/message_store.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/properties/folder_properties_window.h"
#include "ui/properties/message_properties_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using ui::FolderPropertiesWindow;
using ui::MainWindow;
using ui::MessagePropertiesWindow;

namespace {

// Builds a minimal CRLF message whose body is `body` copies of 'x'. Its size is therefore a fixed
// part plus the subject length plus `body`. That lets the half-mebibyte test size a message to the
// exact byte, and lets the message-size check predict what the window shows.
std::string SourceOf(const std::string& subject, std::size_t body) {
    return "From: Ann <ann@example.org>\r\nSubject: " + subject +
           "\r\nDate: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\n" + std::string(body, 'x') + "\r\n";
}

// Parses the headers out of the built source and saves the message into `folder`. SaveMsg returns
// an empty string on success; a mismatch records a test failure and returns from this helper only.
void Store(const std::string& folder, const std::string& subject, std::size_t body = 20) {
    const std::string source = SourceOf(subject, body);
    MailMessage headers = GetMailHeaders(source);
    QCOMPARE(SaveMsg(headers, source, folder), std::string());
}

// Runs `act` on the first properties window that is shown modally from now on, then closes
// it with "OK".
template <typename Window>
void WhenShown(const std::function<void(Window&)>& act) {
    // The timer has no parent and deletes itself through deleteLater once it finds a window. It
    // polls because a modally shown window runs its own event loop, so the caller's code cannot go
    // on until that window closes; the 10 ms timeouts are delivered inside that nested loop.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // Windows of the right type that are not visible are skipped, so an earlier window of the
        // same class that is hidden but still alive is never picked.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            if (!window || !window->isVisible()) continue;
            // The timer is stopped before `act` runs, because `act` may open a further modal loop.
            // The nested WhenShown in the compress test relies on this, and without it this timer
            // would fire again on the same window.
            poll->stop();
            poll->deleteLater();
            act(*window);
            // OK is clicked only if `act` left the window open. compressClick and showSourceClick
            // already hide it themselves.
            if (window->isVisible()) window->okClick();
            return;
        }
    });
    poll->start();
}

}  // namespace

// Each slot builds its own TempHome and ScriptedDesktop. The desktop records message boxes and
// sounds in `boxes` and `sounds` instead of showing them, which is what the `desk.boxes` and
// `desk.sounds` checks read.
class PropertiesWindowsTest : public QObject {
    Q_OBJECT

  private:
  private slots:
    // With instant animations, visibility checks made right after a click see the final state.
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    void folderPropertiesShowTheFolderAndRefuseCompressingWithoutUnusedBytes() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox-Work", "one");
        Store("Inbox-Work", "two");
        // Stored into a fresh folder, the two messages are numbers 2 and 3, so this deletes "one"
        // and leaves "two" as the single unread message. The exact Unused check in
        // justHalfAMebibyteUnusedIsLeftAlone only holds if the second stored message is number 3.
        DelMsg(2, "Inbox-Work");
        RecountFolder("Inbox-Work");
        // An extra file is written next to the folder's files before the window reads them; the
        // list is then expected to hold two entries, with the .001 data file first.
        test::TempHome::WriteFile(home.file("Inbox-Work.bak"), "old");
        // The expected size texts come from the store's own FolderPropertiesOf, so the test does
        // not fix any byte formatting itself.
        const FolderPropertiesValues values = FolderPropertiesOf("Inbox-Work");

        FolderPropertiesWindow window("Inbox-Work", QIcon(), nullptr);
        QCOMPARE(window.objectName(), QStringLiteral("frmFolderProps"));
        QCOMPARE(window.nameLabel()->objectName(), QStringLiteral("lblFolderName"));
        // The label shows only the part after the last "-". The read-only field shows the whole
        // key, with "\" in place of "-".
        QCOMPARE(window.nameLabel()->text(), QStringLiteral("Work"));
        QCOMPARE(window.folderField()->text(), QStringLiteral("Inbox\\Work"));
        QVERIFY(window.folderField()->isReadOnly());
        QCOMPARE(window.messagesLabel()->text(),
                 QStringLiteral("1 message(s) total, 1 message(s) unread"));
        QCOMPARE(window.filesList()->count(), 2);
        QCOMPARE(window.filesList()->item(0)->text(),
                 QString::fromStdString(home.file("Inbox-Work.001")));
        QCOMPARE(window.totalSizeLabel()->text(), QString::fromStdString(values.totalSize));
        QCOMPARE(window.unusedSizeLabel()->text(), QString::fromStdString(values.unusedSize));

        // With unused bytes the window closes and asks for the compression.
        window.show();
        // With unused bytes present, compressClick hides the window and sets the request flag
        // without any box; the caller is left to do the compressing.
        window.compressClick();
        QVERIFY(window.compressRequested());
        QVERIFY(!window.isVisible());
        QVERIFY(desk.boxes.empty());

        // Forcing the stored Unused property to 0 makes a second window refuse: it stays open,
        // leaves compressRequested false, and shows exactly one box.
        SetFolderProp("Inbox-Work", "Unused", 0);
        FolderPropertiesWindow unused("Inbox-Work", QIcon(), nullptr);
        unused.show();
        unused.compressClick();
        QVERIFY(!unused.compressRequested());
        QVERIFY(unused.isVisible());
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(desk.boxes[0].prompt,
                 std::string("There is no need to compress the folder (no unused size)."));
        QCOMPARE(desk.boxes[0].title, std::string("Compressing not useful"));

        // Enter acts as "OK", with the click sound.
        QTest::keyClick(unused.filesList(), Qt::Key_Return);
        QVERIFY(!unused.isVisible());
        QCOMPARE(desk.sounds.back(), std::string("10"));
    }

    void aLongNameIsShortenedUntilItFits() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        const std::string name(80, 'W');
        Store("Inbox-" + name, "one");
        FolderPropertiesWindow window("Inbox-" + name, QIcon(), nullptr);
        const QString shown = window.nameLabel()->text();
        QVERIFY(shown.endsWith(QStringLiteral("...")));
        // The shortened text, "..." included, must be at most 333 pixels wide in the label's own
        // font.
        QVERIFY(window.nameLabel()->fontMetrics().horizontalAdvance(shown) <= 333);
        // chopped(3) drops the "...", so what remains must be a leading part of the 80-character
        // name.
        QVERIFY(QString::fromStdString(name).startsWith(shown.chopped(3)));
        // The tooltip keeps the full last part of the key, without the "Inbox-" prefix.
        QCOMPARE(window.nameLabel()->toolTip(), QString::fromStdString(name));
    }

    void messagePropertiesShowTheValuesAndAskForTheSource() {
        // No TempHome is needed here: the window is filled only from the values struct, with no
        // folder files read.
        test::ScriptedDesktop desk;
        MessagePropertiesValues values;
        values.subject = "Meeting";
        values.from = "Ann";
        values.messageId = "<1@x>";
        values.folder = "Work";
        values.size = "1.50 KB";
        values.attachments = "2";
        values.timeSent = "07.12.2026 10:00";
        values.timeReceived = "Unknown";
        values.transmissionTime = "Unknown";
        MessagePropertiesWindow window(values, QIcon(), nullptr);
        QCOMPARE(window.objectName(), QStringLiteral("frmMsgProps"));
        QCOMPARE(window.nameLabel()->objectName(), QStringLiteral("lblSubject"));
        QCOMPARE(window.nameLabel()->text(), QStringLiteral("Meeting"));
        QCOMPARE(window.fromField()->text(), QStringLiteral("Ann"));
        QCOMPARE(window.messageIdField()->text(), QStringLiteral("<1@x>"));
        QCOMPARE(window.folderLabel()->text(), QStringLiteral("Work"));
        QCOMPARE(window.sizeLabel()->text(), QStringLiteral("1.50 KB"));
        QCOMPARE(window.attachmentsLabel()->text(), QStringLiteral("2"));
        QCOMPARE(window.timeSentField()->text(), QStringLiteral("07.12.2026 10:00"));
        QCOMPARE(window.timeReceivedLabel()->text(), QStringLiteral("Unknown"));
        QCOMPARE(window.transmissionLabel()->text(), QStringLiteral("Unknown"));
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblTimeTrans")));
        window.show();
        // Like compressClick, showSourceClick hides the window and leaves a flag for the caller;
        // the Alt+Enter test shows the main window acting on it.
        window.showSourceClick();
        QVERIFY(window.showSourceRequested());
        QVERIFY(!window.isVisible());
    }

    void aShownFolderWithMoreThanHalfAMebibyteUnusedIsCompressedAtOnce() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // The two deleted bodies alone are 300·1024 + 230·1024 = 542720 bytes, above 524288 even
        // before headers. So the folder is over the limit as soon as it is shown.
        Store("Inbox", "big", 300 * 1024);
        Store("Inbox", "bigger", 230 * 1024);
        Store("Inbox", "kept");
        DelMsg(2, "Inbox");
        DelMsg(3, "Inbox");
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        // Showing the folder triggers the compression. Afterwards there is a .bak file, Unused is
        // 0, the file holds one record, and no box was asked.
        window->showFolder("Inbox");
        QVERIFY(FileExists(home.file("Inbox.bak")));
        QCOMPARE(GetFolderProp("Inbox", "Unused"), 0);
        QCOMPARE(ReadFolder("Inbox").records, 1);
        QCOMPARE(window->listPanel()->itemCount(), 1);
        QVERIFY(window->listPanel()->view()->isVisible());
        QVERIFY(desk.boxes.empty());
    }

    void justHalfAMebibyteUnusedIsLeftAlone() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", "kept");
        // A deleted message that makes the unused bytes exactly 524288.
        Store("Inbox", "gone", 524288 - SourceOf("gone", 0).size());
        DelMsg(3, "Inbox");
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        QCOMPARE(GetFolderProp("Inbox", "Unused"), 524288);
        // Exactly 524288 unused bytes is not over the limit: no compression runs and no .bak file
        // appears.
        QVERIFY(!FileExists(home.file("Inbox.bak")));
    }

    void compressFromThePropertiesWindowReopensItWithTheNewValues() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", "gone", 4000);
        Store("Inbox", "kept");
        DelMsg(2, "Inbox");
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        // A 4000-byte body leaves some unused bytes, but far below the automatic limit, so
        // showFolder did not compress and the properties window's "Compress" is still useful.
        QVERIFY(GetFolderProp("Inbox", "Unused") > 0);
        QString unusedAfter;
        // The inner poll is registered before compressClick hides the first window. The main
        // window then compresses and opens a second properties window, and the inner poll reads
        // its unused size and closes it with OK.
        WhenShown<FolderPropertiesWindow>([&](FolderPropertiesWindow& first) {
            WhenShown<FolderPropertiesWindow>([&](FolderPropertiesWindow& second) {
                unusedAfter = second.unusedSizeLabel()->text();
            });
            first.compressClick();
        });
        // Alt+Return on the folder tree opens the folder properties modally, so the whole chain of
        // both windows runs inside this one call.
        QTest::keyClick(window->folderPanel()->tree(), Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(unusedAfter, QString::fromStdString(CalcByte(0) + " (0%)"));
        // This path is checked for an .ibk file, where the automatic compression test checked for
        // .bak.
        QVERIFY(FileExists(home.file("Inbox.ibk")));
        QCOMPARE(window->listPanel()->itemCount(), 1);
        QVERIFY(desk.boxes.empty());
    }

    void altEnterInTheListShowsTheMessagesPropertiesAndShowSourceOpensTheSource() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", "Meeting");
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        QString subject;
        QString size;
        WhenShown<MessagePropertiesWindow>([&](MessagePropertiesWindow& properties) {
            subject = properties.nameLabel()->text();
            size = properties.sizeLabel()->text();
            properties.showSourceClick();
        });
        // Alt+Return on the message list opens the message properties modally; the callback reads
        // them and asks for the source.
        QTest::keyClick(window->listPanel()->view(), Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(subject, QStringLiteral("Meeting"));
        // The 20-byte body is Store's default, so this is the byte count of the stored source,
        // passed through CalcByte.
        QCOMPARE(size, QString::fromStdString(CalcByte(SourceOf("Meeting", 20).size())));
        // After showSourceClick the main window opens the message frame with the raw source,
        // headers included, in its text box.
        QVERIFY(window->msgFrameOpen());
        QVERIFY(window->messageFrame()->textBox()->text().find("Subject: Meeting") !=
                std::string::npos);
    }

    void emptyTrashClearsTheListAndTheCountEvenWithoutFiles() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Trash", "gone");
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Trash");
        window->showFolder("Trash");
        QCOMPARE(window->folderPanel()->nodeText("Trash"), std::string("Trash (1)"));
        window->emptyTrashClick();
        // Emptying the trash removes its index file as well as the listed messages.
        QVERIFY(!FileExists(home.file("Trash.idx")));
        QCOMPARE(window->listPanel()->itemCount(), 0);
        QCOMPARE(window->folderPanel()->nodeText("Trash"), std::string("Trash"));
        // A stale count is written into the node by hand. Emptying again with no trash files left
        // still resets the node text to plain "Trash".
        window->folderPanel()->setNodeText("Trash", "Trash (9)");
        window->emptyTrashClick();
        QCOMPARE(window->folderPanel()->nodeText("Trash"), std::string("Trash"));
    }

    void theBackupCommandCopiesAllMailWithoutAsking() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox", "one");
        auto window = test::LoadedMainWindow();
        const std::string target = home.file("saved");
        // The command writes the folder index, the settings file and a readme into the target, and
        // shows no box on the way.
        ExecCommand("backup:" + target, false, *window);
        QVERIFY(FileExists(target + "/Inbox.idx"));
        QVERIFY(FileExists(target + "/settings.reg"));
        QVERIFY(FileExists(target + "/!readme.txt"));
        QVERIFY(desk.boxes.empty());
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots. The .moc include is required
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(PropertiesWindowsTest)
#include "properties_windows_test.moc"
