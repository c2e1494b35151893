// The main window's animations never hold the user up: with the speed "off" New Msg, Reply and
// Forward show their compose window without a single animation step or pause, and a click
// during an animation finishes it at once and then reaches the widget it was meant for.
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "core/settings/registry.h"
#include "core/startup.h"
#include "message/mail_headers.h"
#include "store/message_store.h"
#include "support/compose_windows.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"

using namespace orv;
using ui::MainWindow;

namespace {

void AddAccount() {
    WriteAccountValue("k0000", account_item::kName, "Home");
    WriteAccountValue("k0000", account_item::kMailAddress, "me@home.example");
    WriteAccountValue("k0000", account_item::kStandard, "1");
    SetKeyValue(AccountsKey(), "", "1");
}

void StoreMessage() {
    const std::string source =
        "From: Ann <ann@x.org>\r\nTo: me@home.example\r\nSubject: Plans\r\n"
        "Date: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\nHello\r\n";
    MailMessage headers = GetMailHeaders(source);
    headers.RDate = "202612071000";
    QCOMPARE(SaveMsg(headers, source, "Inbox"), std::string());
}

// Counts the moves of a widget.
class MoveCounter : public QObject {
  public:
    explicit MoveCounter(QWidget* widget) { widget->installEventFilter(this); }
    int moves = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move) ++moves;
        return false;
    }
};

// Animations as the user has them: real steps and pauses at the given speed.
class RealAnimations {
  public:
    explicit RealAnimations(double speed) {
        ui::MainWindowAnimations::setInstant(false);
        Program().aniSpeed = speed;
    }
    ~RealAnimations() {
        ui::MainWindowAnimations::setInstant(true);
        Program().aniSpeed = 1;
    }
};

}  // namespace

class MainWindowAnimationTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    // The panels leave and come back with one move each: no animation step; the pauses
    // let no event run.
    void speedOffShowsComposeWindowsAtOnce() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccount();
        StoreMessage();
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        window->listPanel()->view()->selectionModel()->setCurrentIndex(
            window->listPanel()->model()->index(0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window->openMsgFrame();
        RealAnimations off(kAnimationsOff);
        bool eventsRan = false;
        QTimer::singleShot(0, [&] { eventsRan = true; });
        ui::MainWindowAnimations::Pause(60000);
        ui::MainWindowAnimations::settle(60000);
        QVERIFY(!eventsRan);

        const std::pair<const char*, std::function<void()>> commands[] = {
            {"New Msg", [&] { window->newMsgClick(); }},
            {"Reply", [&] { window->runCommand("MsgReply"); }},
            {"Forward", [&] { window->runCommand("MsgForward"); }},
        };
        for (const auto& [name, command] : commands) {
            MoveCounter counter(window->folderPanel());
            command();
            QVERIFY2(test::OpenComposeWindow(), name);
            QVERIFY2(counter.moves <= 2, name);
            QVERIFY(!window->topBar()->buttonsHidden());
            test::CloseComposeWindows();
        }
    }

    // A hasty double click on "+" expands the frame once; it does not shrink it back.
    void doubleClickOnExpandTogglesOnce() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreMessage();
        auto window = test::LoadedMainWindow();
        window->folderPanel()->selectNode("Inbox");
        window->showFolder("Inbox");
        window->listPanel()->view()->selectionModel()->setCurrentIndex(
            window->listPanel()->model()->index(0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window->openMsgFrame();
        ui::BarButton* expand = window->messageFrame()->expandButton();
        // What the window system sends for a double click: a click, then the double-click
        // press and its release.
        const QPointF at(5, 5);
        QTest::mouseClick(expand, Qt::LeftButton, {}, at.toPoint());
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, expand->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(expand, &twice);
        QTest::mouseRelease(expand, Qt::LeftButton, {}, at.toPoint());
        QVERIFY(window->messageFrame()->isExpanded());
        QTest::mouseClick(expand, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!window->messageFrame()->isExpanded());
    }

    // A press during the very slow entry of the panels puts them in place with one move and
    // is then delivered to the tree, which shows the folder pressed.
    void clickDuringAnAnimationFinishesItAndStillArrives() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ui::FolderTreeWidget* tree = window->folderPanel()->tree();
        QTreeWidgetItem* inbox = tree->itemOfKey("Inbox");
        QVERIFY(inbox);
        const QPoint inboxAt = tree->visualItemRect(inbox).center();
        const int folderX = window->folderPanel()->x();

        RealAnimations verySlow(0.5);
        window->animations()->placePanelsOutside();
        MoveCounter counter(window->folderPanel());
        int movesBeforePress = -1;
        bool animatingAtDelivery = true;
        QObject::connect(tree, &QTreeWidget::itemPressed,
                         [&] { animatingAtDelivery = window->animations()->animating(); });
        QTimer::singleShot(30, [&] {
            movesBeforePress = counter.moves;
            QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, inboxAt);
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, inboxAt);
        });
        window->animations()->ComeIn(10);
        QVERIFY(movesBeforePress >= 0);
        QCOMPARE(counter.moves, movesBeforePress + 1);
        QCOMPARE(window->folderPanel()->x(), folderX);
        QVERIFY(!window->topBar()->buttonsHidden());
        QVERIFY(!animatingAtDelivery);
        QCOMPARE(window->shownFolder(), std::string("Inbox"));
    }
};

QTEST_MAIN(MainWindowAnimationTest)
#include "main_window_animation_test.moc"
