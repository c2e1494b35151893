// The program, Send&Receive, New Message and tray menus: their items and states after the
// main window prepared them, where each is shown, and where each command arrives (the main
// window's command box, the send/receive window's orders, the compose window's start).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/accounts/accounts.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/startup.h"
#include "message/mail_headers.h"
#include "store/folder_tree.h"
#include "store/message_store.h"
#include "support/compose_windows.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "support/test_accounts.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/menus/program_menu.h"
#include "ui/menus/send_receive_menu.h"
#include "ui/menus/stationery_menu.h"
#include "ui/sendreceive/order_list_model.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using namespace orv::ui;
using Kind = NewMessageStart::Kind;
using namespace std::string_literals;

namespace {

// Each visible item as "caption", separators as "-", hidden items left out; "[x]" marks a
// checked item.
QStringList ShownItems(const QMenu& menu) {
    // Hidden items are skipped before the separator check, so a hidden separator leaves no "-". An
    // unchecked item gets an empty prefix, giving "&Sounds" where a checked one gives
    // "[x]&Sounds".
    QStringList items;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        if (action->isSeparator()) {
            items << QStringLiteral("-");
            continue;
        }
        items << (action->isChecked() ? QStringLiteral("[x]") : QString()) + action->text();
    }
    return items;
}

// The order texts of the run the main window started, whose window is then let go before it
// runs.
QStringList RunOrders(MainWindow& window) {
    SendReceiveWindow* run = window.sendReceive()->window();
    // Without a run, the list holds the single entry "no run", so a comparison fails with a
    // readable list instead of dereferencing null.
    if (!run) return {QStringLiteral("no run")};
    // The timer is stopped first, so the orders are read before it fires.
    run->letsgoTimer()->stop();
    QStringList texts;
    for (int row = 0; row < run->orderModel()->rowCount(); ++row)
        texts << run->orderModel()->textAt(row);
    run->cancelClick();
    run->cancelClick();
    return texts;
}

// Writes an account whose POP3 server is port 1 on the local host. The included flag decides
// whether the Send & Receive command takes it: in the data rows, "Spare" (not included) appears
// only for Receive all and its own item.
void MakeAccount(const std::string& key, const std::string& name, bool included) {
    Account account;
    account.key = key;
    account.name = name;
    account.pop3Server = "127.0.0.1";
    account.pop3Port = 1;
    account.mailAddress = "bob@example.org";
    account.userFullName = "Bob";
    account.included = included;
    WriteAccount(account);
}

std::string StationeryFolderIn(const test::TempHome& home) {
    // The path is joined without a separator, so home.path() has to end in one.
    return home.path() + "stationery/";
}

void WriteStationery(const test::TempHome& home, const std::string& name, const std::string& html) {
    // The folder is made before the first page is written. mkpath also succeeds when the folder
    // already exists.
    QDir().mkpath(QString::fromStdString(StationeryFolderIn(home)));
    test::TempHome::WriteFile(StationeryFolderIn(home) + name, html);
}

// A New Message menu on its own, recording what it opens.
struct RecordedStationeryMenu {
    // Declared before menu, so these members exist when the menu's callbacks first use them.
    std::vector<NewMessageStart> opened;
    std::vector<FileChoice> choices;
    std::string chosenFile;
    // Each start the menu opens is pushed into opened instead of opening a compose window.
    StationeryMenu menu{[this](const NewMessageStart& start) { opened.push_back(start); }, nullptr};

    // The callbacks capture this, so the struct must stay where it was built; a copy's menu would
    // still write into the original. chooseFile is set before prepare(), and its empty default
    // answer counts as a cancelled choice.
    RecordedStationeryMenu() {
        menu.chooseFile = [this](const FileChoice& choice) {
            choices.push_back(choice);
            return chosenFile;
        };
        menu.prepare();
    }
};

}  // namespace

class BarMenusTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Instant animations let menu visibility be checked right away.
        MainWindowAnimations::setInstant(true);
        GiveStartupNotices();
    }

    // Each test gets a fresh data home and scripted desktop. Sound is turned back on because
    // programMenuOnTheRootOfTheTree toggles it.
    void init() {
        home_ = std::make_unique<test::TempHome>();
        desk_ = std::make_unique<test::ScriptedDesktop>();
        Program().soundOff = false;
    }

    void cleanup() {
        // Compose windows are closed first, then the desktop and the home are dropped in reverse
        // order of creation.
        test::CloseComposeWindows();
        desk_.reset();
        home_.reset();
    }

    // A right click on the root opens the program menu; on any other node it does not.
    void programMenuOnTheRootOfTheTree() {
        auto window = test::LoadedMainWindow();
        FolderTreeWidget* tree = window->folderPanel()->tree();
        ProgramMenu* menu = window->programMenu();
        const QPoint inbox = tree->visualItemRect(tree->itemOfKey("Inbox")).center();
        // The signal is emitted directly with the item's centre, as a right click there would emit
        // it.
        emit tree->customContextMenuRequested(inbox);
        QVERIFY(!menu->isVisible());

        const QPoint root = tree->visualItemRect(tree->itemOfKey(kRootKey)).center();
        emit tree->customContextMenuRequested(root);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->objectName(), QStringLiteral("mnuOrvMail"));
        QCOMPARE(ShownItems(*menu), (QStringList{"&Open e-mail from file...", "-", "[x]&Sounds",
                                                 "&Password protection...",
                                                 "&Check for new version", "-", "&Back up..."}));
        menu->close();

        // Switched off elsewhere (the about area's button), the check mark follows.
        emit window->aboutArea()->soundButton()->clicked();
        emit tree->customContextMenuRequested(root);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!menu->item("mnuOrvMailSound")->isChecked());
        menu->item("mnuOrvMailSound")->trigger();
        QVERIFY(!Program().soundOff);
        QCOMPARE(Setting(setting::kSound.name), std::string("1"));
        menu->close();
    }

    void openMailFileGoesToTheCommandBox() {
        const std::string path = home_->file("letter.eml");
        test::TempHome::WriteFile(path,
                                  "From: ann@example.org\r\nSubject: From disk\r\n\r\nHi\r\n");
        auto window = test::LoadedMainWindow();
        ProgramMenu* menu = window->programMenu();
        std::vector<FileChoice> asked;
        std::string answer;
        menu->chooseFile = [&](const FileChoice& choice) {
            asked.push_back(choice);
            return answer;
        };
        // The first answer is still empty, so the choice is cancelled after exactly one question,
        // whose title, filter and hint are checked below.
        menu->item("mnuOpenMailFile")->trigger();  // cancelled
        QVERIFY(!window->openedFileShown());
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].title, std::string("Open E-Mail"));
        // fileTypes holds a NUL between its two filter entries. The s suffix builds a std::string
        // that keeps the NUL, where a plain literal would stop at it.
        QCOMPARE(asked[0].fileTypes, "E-Mail files (*.eml)\0All files (*.*)"s);
        QCOMPARE(asked[0].hints, std::string("Please choose a message file you want to open"));

        answer = path;
        menu->item("mnuOpenMailFile")->trigger();
        QVERIFY(window->openedFileShown());
    }

    void passwordProtectionAsksAndVersionCheckRunsAlone() {
        MakeAccount("k0000", "Home", true);
        WriteSetting(setting::kCheckForNewVersion.name, "0");
        auto window = test::LoadedMainWindow();
        // Two answers are queued for whatever boxes the password command shows; only the first box
        // is checked, for its password line.
        desk_->boxAnswers = {"2;", "2;"};
        window->programMenu()->item("mnuOrvMailPassword")->trigger();
        QVERIFY(!desk_->boxes.empty());
        QCOMPARE(desk_->boxes.front().extra, ExtraControl::PasswordLine);

        // Without an update address the command says so and starts no run.
        desk_->boxes.clear();
        window->programMenu()->item("mnuOrvMailNewVersion")->trigger();
        QVERIFY(!window->sendReceive()->window());
        QCOMPARE(desk_->boxes.size(), std::size_t{1});
        QCOMPARE(desk_->boxes[0].prompt, std::string("No update address set"));

        // Not due and switched off: asked for, it runs all the same, and nothing else does.
        WriteSetting(setting::kUpdateURL, "https://updates.invalid/versions.txt");
        window->programMenu()->item("mnuOrvMailNewVersion")->trigger();
        // Only the version check is in the run, although the check is switched off in the
        // settings.
        QCOMPARE(RunOrders(*window), QStringList{"Checking for new ORVAN Mail version"});
    }

    void sendReceiveMenuListsTheAccounts() {
        auto window = test::LoadedMainWindow();
        SendReceiveMenu* menu = window->sendReceiveMenu();
        // A right click on the Get/Send button opens the menu.
        QTest::mouseClick(window->topBar()->button(MainWindowTopBar::GetSend), Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!window->sendReceive()->window());  // the right button starts no run
        QCOMPARE(menu->defaultAction(), menu->item("mnuSndRcvAll"));
        // With no accounts, the two separators sit next to each other; the account items go
        // between them.
        const QStringList fixed{"&Send && Receive",
                                "&Receive all",
                                "Se&nd all",
                                "-",
                                "-",
                                "Ask whether to download every single message"};
        QCOMPARE(ShownItems(*menu), fixed);
        menu->close();

        MakeAccount("k0000", "Home", true);
        // An account given only a server value and no name is listed as "&Untitled".
        WriteAccountValue("k0001", account_item::kPOP3Server, "127.0.0.1");
        window->showSendReceiveMenu({});
        QCOMPARE(ShownItems(*menu),
                 (QStringList{"&Send && Receive", "&Receive all", "Se&nd all", "-", "&Home",
                              "&Untitled", "-", "Ask whether to download every single message"}));
        // Index 2 is the untitled account and carries its key k0001 as the item's data; in the
        // data rows, index 1 is Home.
        QCOMPARE(menu->indexedItem("mnuAccount", 2)->data().toString(), QStringLiteral("k0001"));
        menu->close();

        // One account fewer: its item stays made, but hidden.
        QVERIFY(DeleteAccount("k0001", 2));
        window->showSendReceiveMenu({});
        QCOMPARE(ShownItems(*menu).count(QStringLiteral("&Home")), 1);
        QVERIFY(!ShownItems(*menu).contains(QStringLiteral("&Untitled")));
        QCOMPARE(menu->accountItemCount(), 3);
        menu->close();
    }

    // Each row pairs a menu item with the orders its run should hold. For mnuSndRcvAll and
    // mnuSendAll, the test prepends the due version check line.
    void sendReceiveCommandsKeepTheirOrders_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("orders");
        const QString home = QStringLiteral("Receiving mail from \"Home\"");
        const QString spare = QStringLiteral("Receiving mail from \"Spare\"");
        const QString queued = QStringLiteral("Sending 1 mail(s) from \"Home\"");
        QTest::newRow("send & receive: included accounts")
            << "mnuSndRcvAll" << QStringList{home, queued};
        QTest::newRow("receive all: every account") << "mnuReceiveAll" << QStringList{home, spare};
        QTest::newRow("send all: the version check stays") << "mnuSendAll" << QStringList{queued};
        QTest::newRow("one account, receive and send")
            << "mnuAccount(1)" << QStringList{home, queued};
        QTest::newRow("one account not included") << "mnuAccount(2)" << QStringList{spare};
    }

    void sendReceiveCommandsKeepTheirOrders() {
        QFETCH(QString, item);
        QFETCH(QStringList, orders);
        MakeAccount("k0000", "Home", true);
        MakeAccount("k0001", "Spare", false);
        // Queues one mail for k0000, which gives the order "Sending 1 mail(s) from \"Home\"".
        test::QueueInOutbox("1;k0000");
        WriteSetting(setting::kCheckForNewVersion.name, "1");
        WriteSetting(setting::kCFNVInterval.name, "0");  // a version check is due on every run
        WriteSetting(setting::kUpdateURL, "https://updates.invalid/versions.txt");
        auto window = test::LoadedMainWindow();
        // The menu is shown first, so its account items are filled in before one is triggered.
        window->showSendReceiveMenu({});
        window->sendReceiveMenu()->item(item)->trigger();
        window->sendReceiveMenu()->close();
        // Only the commands that keep tags other than "GET" keep the due version check.
        if (item == QStringLiteral("mnuSndRcvAll") || item == QStringLiteral("mnuSendAll"))
            orders.prepend(QStringLiteral("Checking for new ORVAN Mail version"));
        QCOMPARE(RunOrders(*window), orders);
    }

    // The item's check mark follows the launcher's askEveryMessage. Each trigger flips it, and the
    // next showing of the menu reflects the new value.
    void askEveryMessageIsTheLaunchersSetting() {
        auto window = test::LoadedMainWindow();
        SendReceiveMenu* menu = window->sendReceiveMenu();
        window->showSendReceiveMenu({});
        QVERIFY(!menu->item("mnuMaxRecIs1")->isChecked());
        menu->item("mnuMaxRecIs1")->trigger();
        QVERIFY(window->sendReceive()->askEveryMessage());
        menu->close();
        window->showSendReceiveMenu({});
        QVERIFY(menu->item("mnuMaxRecIs1")->isChecked());
        menu->item("mnuMaxRecIs1")->trigger();
        QVERIFY(!window->sendReceive()->askEveryMessage());
        menu->close();
    }

    // Rows for the default item. Standard HTML "0" picks plain text even when a page is named. "1"
    // with no page picks ORVAN colours. "blue" finds Blue.htm despite the case, at index 2 after
    // standard colours (0) and Autumn (1). "Green" has no file and falls back to ORVAN colours.
    void stationeryDefaultItem_data() {
        QTest::addColumn<QString>("standardHTML");
        QTest::addColumn<QString>("standardStationary");
        QTest::addColumn<QString>("defaultItem");
        QTest::newRow("plain text") << "0"
                                    << "Blue"
                                    << "mnuPlainText";
        QTest::newRow("program colours") << "1"
                                         << ""
                                         << "mnuORVANHTML";
        QTest::newRow("the default page") << "1"
                                          << "blue"
                                          << "mnuStationary(2)";
        QTest::newRow("a page that is gone") << "1"
                                             << "Green"
                                             << "mnuORVANHTML";
    }

    void stationeryDefaultItem() {
        QFETCH(QString, standardHTML);
        QFETCH(QString, standardStationary);
        QFETCH(QString, defaultItem);
        // Two pages on disk, so "&Autumn" and "&Blue" follow "HTML: &Standard colors" in the menu.
        WriteStationery(*home_, "Autumn.htm", "<html></html>");
        WriteStationery(*home_, "Blue.htm", "<html></html>");
        WriteSetting(setting::kStandardHTML.name, standardHTML.toStdString());
        WriteSetting(setting::kStandardStationary.name, standardStationary.toStdString());
        auto window = test::LoadedMainWindow();
        StationeryMenu* menu = window->stationeryMenu();
        // A right click on the New Message button opens the menu.
        QTest::mouseClick(window->topBar()->button(MainWindowTopBar::NewMsg), Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!test::OpenComposeWindow());  // the right button opens no window
        QCOMPARE(menu->defaultAction()->objectName(), defaultItem);
        QCOMPARE(ShownItems(*menu),
                 (QStringList{"&Plain text", "-", "HTML: &ORVAN colors", "HTML: &Standard colors",
                              "&Autumn", "&Blue", "-", "Choose &file...", "Choose &URL..."}));
        menu->close();
    }

    // 25 pages: 19 of them besides "HTML: &Standard colors", and the list offers all 25.
    void allStationariesOffersThePagesBeyondTheMenu() {
        // Writes "Page 01.htm" to "Page 24.htm", and names the 25th "Tea;time.htm", whose
        // semicolon clashes with the list separator of the drop-down. notes.txt is not a page and
        // is not counted.
        for (int i = 1; i <= 25; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Page %02d.htm", i);
            WriteStationery(*home_, i == 25 ? "Tea;time.htm" : name, "<html></html>");
        }
        WriteStationery(*home_, "notes.txt", "not a page");
        RecordedStationeryMenu recorded;
        const StationeryMenu& menu = recorded.menu;
        // 26 items: standard colours plus the 25 pages. Of these, 20 are visible.
        QCOMPARE(menu.stationeryItems().size(), std::size_t{26});
        int shown = 0;
        for (const QAction* item : menu.stationeryItems()) shown += item->isVisible() ? 1 : 0;
        QCOMPARE(shown, 20);
        QVERIFY(menu.item("mnuAllStationaries")->isVisible());

        // The first answer presses button 2, Cancel, so nothing opens. The second presses OK on
        // "Tea-time", which leads back to the file "Tea;time.htm".
        desk_->boxAnswers = {"2;Page 03", "1;Tea-time"};
        menu.item("mnuAllStationaries")->trigger();
        QVERIFY(recorded.opened.empty());
        const test::RecordedBox& box = desk_->boxes.front();
        QCOMPARE(box.prompt,
                 std::string("Please choose the desired stationary from the list below"));
        QCOMPARE(box.title, std::string("Choose stationary"));
        QCOMPARE(box.buttons, std::string("OK;Cancel"));
        QCOMPARE(box.extra, ExtraControl::DropDown);
        const QStringList offered = QString::fromStdString(box.extraText).split(';');
        // All 25 page names are offered, each without its extension, and the semicolon is shown as
        // a dash.
        QCOMPARE(offered.size(), 25);
        QCOMPARE(offered.first(), QStringLiteral("Page 01"));
        QCOMPARE(offered.last(), QStringLiteral("Tea-time"));

        menu.item("mnuAllStationaries")->trigger();
        QCOMPARE(recorded.opened,
                 (std::vector<NewMessageStart>{
                     {Kind::Page, StationeryFolderIn(*home_) + "Tea;time.htm", "", false}}));
        // One sound per trigger, both the same.
        QCOMPARE(desk_->sounds, (std::vector<std::string>{"10", "10"}));
    }

    void stationeryItemsOpenTheirStart() {
        WriteStationery(*home_, "Blue.htm", "<html></html>");
        RecordedStationeryMenu recorded;
        const StationeryMenu& menu = recorded.menu;
        // With a single page, the all-stationaries item stays hidden. Index 0 is standard colours
        // and index 1 is Blue.
        QVERIFY(!menu.item("mnuAllStationaries")->isVisible());
        for (const char* name :
             {"mnuPlainText", "mnuORVANHTML", "mnuStationary(0)", "mnuStationary(1)"})
            menu.item(name)->trigger();
        QCOMPARE(recorded.opened,
                 (std::vector<NewMessageStart>{
                     {Kind::PlainText, "", "", false},
                     {Kind::ProgramColors, "", "", false},
                     {Kind::StandardColors, "", "", false},
                     {Kind::Page, StationeryFolderIn(*home_) + "Blue.htm", "", false}}));
        // Four triggers give four sounds.
        QCOMPARE(desk_->sounds, std::vector<std::string>(4, "10"));
    }

    // A file opens as a page only when its name ends in .htm or .html, in any case, and its text
    // holds an html tag. Otherwise the file's text opens as plain text.
    void chooseFileOpensAPageOrAPlainText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("page");
        QTest::newRow("html page") << "Party.HTML"
                                   << "<HTML><body>x</body></HTML>" << true;
        QTest::newRow("htm page") << "party.htm"
                                  << "<html>x</html>" << true;
        QTest::newRow("html name, no page") << "party.html"
                                            << "just text" << false;
        QTest::newRow("text with a page in it") << "party.txt"
                                                << "<html>x</html>" << false;
    }

    void chooseFileOpensAPageOrAPlainText() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, page);
        const std::string path = home_->file(name.toStdString());
        test::TempHome::WriteFile(path, text.toStdString());
        RecordedStationeryMenu recorded;
        // Index 0 of mnuNewMsgFile is "Choose &file..." and index 1 is "Choose &URL...".
        QAction* chooseFile = recorded.menu.indexedItem("mnuNewMsgFile", 0);
        chooseFile->trigger();  // cancelled
        QVERIFY(recorded.opened.empty());
        QCOMPARE(recorded.choices.size(), std::size_t{1});
        const FileChoice& asked = recorded.choices[0];
        QCOMPARE(asked.title, std::string("New Message"));
        QCOMPARE(asked.fileTypes, "Text files, HTML files (*.txt;*.htm;*.html)\0All files (*.*)"s);
        QCOMPARE(asked.hints,
                 std::string("Please choose a file you want to use for the new message"));

        recorded.chosenFile = path;
        chooseFile->trigger();
        // A chosen file or URL gives true as the last field, where the fixed menu items give
        // false.
        const NewMessageStart expected =
            page ? NewMessageStart{Kind::Page, path, "", true}
                 : NewMessageStart{Kind::PlainText, "", text.toStdString(), true};
        QCOMPARE(recorded.opened, std::vector<NewMessageStart>{expected});
    }

    void chooseUrlNeedsAnAddress() {
        RecordedStationeryMenu recorded;
        QAction* chooseUrl = recorded.menu.indexedItem("mnuNewMsgFile", 1);
        const std::string page = home_->file("page.htm");
        desk_->boxAnswers = {"2;http://example.org/", "1;www.example.org",
                             "1;https://example.org/a", "1;", "1;file://" + page};
        // Four triggers use up five answers, because the explanation box takes one.
        for (int i = 0; i < 4; ++i) chooseUrl->trigger();
        QCOMPARE(desk_->boxes[0].prompt,
                 std::string("Please enter the URL of the page you want to send."));
        QCOMPARE(desk_->boxes[0].title, std::string("New message"));
        QCOMPARE(desk_->boxes[0].buttons, std::string("OK;Cancel"));
        QCOMPARE(desk_->boxes[0].extra, ExtraControl::InputLine);
        // A web address opens nothing and says why; a page on this machine opens.
        QCOMPARE(desk_->boxes.size(), std::size_t{5});
        QVERIFY(desk_->boxes[3].prompt.starts_with("ORVAN Mail loads no pages from the web"));
        QCOMPARE(recorded.opened, (std::vector<NewMessageStart>{{Kind::Page, page, "", true}}));
    }

    // Through the main window: the compose window starts as chosen, whatever the settings say.
    void newMessageMenuOpensTheComposeWindow() {
        // The settings favour HTML with the Blue page. Each start below must still come out as
        // chosen: the default item gives Blue, then plain text, then standard colours, then a
        // chosen text file.
        MakeAccount("k0000", "Home", true);
        WriteSetting(setting::kHTMLWarning.name, "1");
        WriteSetting(setting::kStandardHTML.name, "1");
        WriteSetting(setting::kStandardStationary.name, "Blue");
        WriteStationery(*home_, "Blue.htm",
                        "<html><body bgcolor=#000080><p>Blue page</p></body></html>");
        auto window = test::LoadedMainWindow();
        StationeryMenu* menu = window->stationeryMenu();
        window->showStationeryMenu({});
        menu->defaultAction()->trigger();
        menu->close();
        QPointer<ComposeWindow> compose = test::OpenComposeWindow();
        QVERIFY(compose && compose->isHTML());
        QVERIFY(compose->htmlEditor()->control()->documentHTML().find("Blue page") !=
                std::string::npos);
        test::CloseComposeWindows();

        menu->item("mnuPlainText")->trigger();
        compose = test::OpenComposeWindow();
        QVERIFY(compose && !compose->isHTML());
        test::CloseComposeWindows();

        menu->item("mnuStationary(0)")->trigger();
        compose = test::OpenComposeWindow();
        QVERIFY(compose && compose->isHTML());
        const std::string html = compose->htmlEditor()->control()->documentHTML();
        // The standard colours page may spell white in either case.
        QVERIFY(html.find("#FFFFFF") != std::string::npos ||
                html.find("#ffffff") != std::string::npos);
        test::CloseComposeWindows();

        // A chosen file: its text in a plain window, the first signature entry chosen.
        const std::string path = home_->file("note.txt");
        test::TempHome::WriteFile(path, "Text from a file");
        // The file question is answered directly with the note's path.
        menu->chooseFile = [&](const FileChoice&) { return path; };
        menu->indexedItem("mnuNewMsgFile", 0)->trigger();
        compose = test::OpenComposeWindow();
        QVERIFY(compose && !compose->isHTML());
        QCOMPARE(compose->signatureBox()->currentIndex(), 0);
        QVERIFY(compose->textBox()->text().find("Text from a file") != std::string::npos);
    }

  private:
    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desk_;
};

QTEST_MAIN(BarMenusTest)
#include "bar_menus_test.moc"
