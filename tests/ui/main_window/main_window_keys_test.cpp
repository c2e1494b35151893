// The main window and the compose window driven by keys alone: each everyday command's
// shortcut, Tab between the tree, the list and the message text, the keys shown beside the
// message menu's items, and every bar button named for a screen reader.
#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/mail_headers.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "support/compose_windows.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/scripted_servers.h"
#include "support/temp_home.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/menus/command_keys.h"
#include "ui/menus/message_menu.h"
#include "ui/message_view/message_frame.h"
#include "ui/sendreceive/order_list_model.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/sendreceive/send_receive_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using ui::MainWindow;

namespace {

void AddAccount() {
    WriteAccountValue("k0000", account_item::kName, "Home");
    WriteAccountValue("k0000", account_item::kMailAddress, "me@home.example");
    WriteAccountValue("k0000", account_item::kStandard, "1");
    SetKeyValue(AccountsKey(), "", "1");
}

void StoreReadMessage() {
    const std::string source =
        "From: Ann <ann@x.org>\r\nTo: me@home.example\r\nSubject: Plans\r\n"
        "Date: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\nHello\r\n";
    MailMessage headers = GetMailHeaders(source);
    headers.RDate = "202612071000";
    headers.Read = 1;
    QCOMPARE(SaveMsg(headers, source, "Inbox"), std::string());
}

// The main window shown, active, on the Inbox with its one message selected.
std::unique_ptr<MainWindow> WindowOnInbox() {
    auto window = test::LoadedMainWindow();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    window->folderPanel()->selectNode("Inbox");
    window->showFolder("Inbox");
    window->listPanel()->view()->selectionModel()->setCurrentIndex(
        window->listPanel()->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return window;
}

void Press(const QKeySequence& keys) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
}

QWidget* TopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible()) return widget;
    return nullptr;
}

}  // namespace

class MainWindowKeysTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    // Reply, reply to all and forward open a compose window on the selected message; Ctrl+M a
    // new one; Ctrl+Enter in it queues the message in the Outbox.
    void answerKeysOpenComposeWindowsAndCtrlEnterQueues() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccount();
        StoreReadMessage();
        auto window = WindowOnInbox();
        QVERIFY(window);
        const std::pair<QKeySequence, QString> answers[] = {
            {ui::command_keys::kReply, "Re: Plans"},
            {ui::command_keys::kReplyAll, "Re: Plans"},
            {ui::command_keys::kForward, "Fw: Plans"},
            {ui::command_keys::kNewMessage, ""},
        };
        for (const auto& [keys, subject] : answers) {
            QVERIFY(window->isActiveWindow() || QTest::qWaitForWindowActive(window.get()));
            Press(keys);
            ui::ComposeWindow* compose = test::OpenComposeWindow();
            QVERIFY2(compose, qPrintable(keys.toString()));
            QCOMPARE(compose->subjectBox()->text(), subject);
            test::CloseComposeWindows();
            window->activateWindow();
        }

        Press(ui::command_keys::kNewMessage);
        ui::ComposeWindow* compose = test::OpenComposeWindow();
        QVERIFY(compose);
        compose->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(compose));
        compose->toBox()->setText("bob@y.org");
        compose->subjectBox()->setText("Sent by keys");
        compose->toBox()->setFocus();
        Press(ui::command_keys::kSend);
        QVERIFY(test::ComposeWindows().empty() || !test::OpenComposeWindow());
        QCOMPARE(ReadFolder("Outbox").live(), 1);
    }

    // With "Send at once when I press Send" the queued message's account sends at once in a
    // run window of its send order alone; without it the message only waits in the Outbox.
    void sendAtOnceRunsTheAccountsSendOrder() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccount();
        test::ScriptedServers servers;
        servers.conversations.push_back({{}, "Error connecting host smtp.home.example"});
        auto window = WindowOnInbox();
        QVERIFY(window);
        window->sendReceive()->setChannels(servers.factory());
        for (const bool atOnce : {false, true}) {
            WriteSetting(setting::kSendAtOnce, atOnce);
            window->newMsgClick();
            ui::ComposeWindow* compose = test::OpenComposeWindow();
            QVERIFY(compose);
            compose->toBox()->setText("bob@y.org");
            compose->subjectBox()->setText(atOnce ? "At once" : "Later");
            compose->sendClick(false);
            QTest::qWait(1);
            ui::SendReceiveWindow* run = window->sendReceive()->window();
            QCOMPARE(run != nullptr, atOnce);
            if (!run) continue;
            QCOMPARE(run->orderModel()->rowCount(), 1);
            QVERIFY2(run->orderModel()->textAt(0).contains(QStringLiteral("Home")),
                     qPrintable(run->orderModel()->textAt(0)));
        }
    }

    // Ctrl+U marks the read message unread; Ctrl+Shift+B opens the address book.
    void markUnreadAndAddressBookKeys() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreReadMessage();
        auto window = WindowOnInbox();
        QVERIFY(window);
        QVERIFY(!window->listPanel()->model()->isUnread(0));
        Press(ui::command_keys::kMarkUnread);
        QVERIFY(window->listPanel()->model()->isUnread(0));
        Press(ui::command_keys::kAddressBook);
        QWidget* book = TopLevel("frmAddressbook");
        QVERIFY(book);
        delete book;
    }

    // Tab runs from the tree to the list and on to the message text; each shows a frame
    // while it has the focus.
    void tabMovesBetweenTreeListAndTextWithAVisibleFrame() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreReadMessage();
        auto window = WindowOnInbox();
        QVERIFY(window);
        window->openMsgFrame();
        QWidget* tree = window->folderPanel()->tree();
        QWidget* list = window->listPanel()->view();
        QWidget* text = window->messageFrame()->textBox()->focusProxy();
        tree->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tree->hasFocus());
        const QImage unfocused = list->grab().toImage();
        for (QWidget* next : {list, text}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(next->hasFocus());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_VERIFY(list->hasFocus());
        QVERIFY(list->grab().toImage() != unfocused);
    }

    // The message menu shows the window's keys beside its items.
    void messageMenuShowsTheKeys() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        ui::MessageMenu* menu = window->messageMenu();
        QCOMPARE(menu->item("mnuMsgReply")->shortcut(), ui::command_keys::kReply);
        QCOMPARE(menu->item("mnuMsgReplyAll")->shortcut(), ui::command_keys::kReplyAll);
        QCOMPARE(menu->item("mnuMsgForward")->shortcut(), ui::command_keys::kForward);
        QCOMPARE(menu->item("mnuMsgPrint")->shortcut(), ui::command_keys::kPrint);
        ui::MessageMenuState state;
        state.read = true;
        menu->prepare(state);
        QCOMPARE(menu->item("mnuMsgMarkRead")->shortcut(), ui::command_keys::kMarkUnread);
    }

    // Every bar button of the main window is reached by Tab and named by its caption.
    void everyBarButtonIsNamedForAScreenReader() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        const QList<ui::BarButton*> buttons = window->findChildren<ui::BarButton*>();
        QVERIFY(buttons.size() > 10);
        for (ui::BarButton* button : buttons) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::Button);
            const QString name = face->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(button->parent()->objectName()));
            if (!button->caption().isEmpty()) QCOMPARE(name, button->caption());
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
            QVERIFY(face->actionInterface());
        }
    }
};

QTEST_MAIN(MainWindowKeysTest)
#include "main_window_keys_test.moc"
