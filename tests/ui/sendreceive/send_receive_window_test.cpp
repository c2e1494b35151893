// The send/receive window driven offscreen over scripted POP3 conversations: runs that close
// their window, keep it for their errors, are cancelled, run hidden, are requested twice or
// by the periodic timer, and the picture of the window during a run.
#include "ui/sendreceive/send_receive_window.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "core/accounts/accounts.h"
#include "core/browser_opener.h"
#include "core/paths.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "store/folder_reader.h"
#include "support/loopback_listeners.h"
#include "support/oauth2_server.h"
#include "support/scripted_channel.h"
#include "support/scripted_desktop.h"
#include "support/scripted_pop3.h"
#include "support/scripted_servers.h"
#include "support/temp_home.h"
#include "support/test_accounts.h"
#include "transport/oauth2/access_tokens.h"
#include "ui/desktop/exit_blockers.h"
#include "ui/desktop/logo_animation.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/sendreceive/order_list_model.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"

using namespace orv;
using sendreceive::OrderIcon;
using sendreceive::RequestMode;
using test::MakeAccount;
using test::Pop3CanceledWhileRetrieving;
using test::Pop3Mailbox;
using test::ScriptRow;
using test::Turn;

namespace {

// Each test starts from the fresh temporary home, scripted desktop and launcher that init builds,
// with the launcher's channels taken from servers_. It queues one scripted conversation per
// connection it expects, in the order the accounts' orders run, then requests a run. It waits with
// QTRY for the run's end and then checks the window, folders, settings and the sounds and boxes
// the scripted desktop recorded. A finished window may close and delete itself, so startRun and
// StateOf copy what it showed into an EndState from inside its runFinished signal, and tests that
// outlive the window hold it through QPointer.
const std::string kHello = "From: ann@example.org\r\nSubject: hello\r\n\r\nHi\r\n";
// Second raw message, with CRLF line ends like kHello; a Pop3Mailbox of both makes a run report 2
// new and leaves two messages in Inbox.
const std::string kPlan = "From: boss@example.org\r\nSubject: plan\r\n\r\nPlan\r\n";

// What the window showed when its run ended, taken before it closes itself.
struct EndState {
    // Only StateOf sets this, so QTRY_VERIFY(end.finished) waits until runFinished has fired;
    // false means no snapshot was taken yet.
    bool finished = false;
    bool visible = false;
    // Read relative to the window, so it shows whether the layout chose the list over the error
    // box even while the window itself is hidden.
    bool listVisible = false;
    QString caption;
    QString status;
    QString errors;
    // Both lists hold one entry per order row in row order, so index 0 is the first account's
    // order.
    std::vector<OrderIcon> icons;
    QStringList texts;
};

// Reads every detail in one pass; the rows are walked from 0 to rowCount, so a run with no orders
// leaves icons and texts empty.
EndState StateOf(ui::SendReceiveWindow& window) {
    EndState state;
    state.finished = true;
    state.visible = window.isVisible();
    state.listVisible = window.orderList()->isVisibleTo(&window);
    state.caption = window.cancelButton()->caption();
    state.status = window.statusLabel()->text();
    state.errors = window.errorBox()->toPlainText();
    for (int row = 0; row < window.orderModel()->rowCount(); ++row) {
        state.icons.push_back(window.orderModel()->iconAt(row));
        state.texts << window.orderModel()->textAt(row);
    }
    return state;
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
  public:
    // Only Show events that arrive after construction are counted, so a window still hidden at
    // that point adds one each time it later becomes visible.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shows = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        // Returning false passes every event, Show included, on to the widget unchanged.
        return false;
    }
};

// Number of exact matches, used to count how often one sound id was played; an empty list gives 0.
long Count(const std::vector<std::string>& items, const std::string& item) {
    return std::count(items.begin(), items.end(), item);
}

}  // namespace

class SendReceiveWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<ui::SendReceiveLauncher> launcher_;
    // Its factory supplies every channel the launcher opens, and its connections count and
    // allPlayed() check the scripts against what the run did.
    test::ScriptedServers servers_;

    // Requests a run whose window's state at the end of the run goes to `end`.
    QPointer<ui::SendReceiveWindow> startRun(bool hidden, EndState& end) {
        // A Click request, hidden or not as asked; the returned window is the launcher's run
        // window.
        ui::SendReceiveWindow* window = launcher_->Request(RequestMode::Click, hidden);
        // end is captured by reference and must outlive the run; with the window as context, the
        // connection ends when the window is destroyed.
        connect(window, &ui::SendReceiveWindow::runFinished, window,
                [&end, window] { end = StateOf(*window); });
        // Returned as a QPointer so the caller sees it become null once the window deletes itself.
        return window;
    }

  private slots:
    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        // Written before the launcher is built, so the setting is in place for every request the
        // test makes.
        WriteSetting(setting::kCheckForNewVersion.name, "0");
        owner_ = std::make_unique<QWidget>();
        launcher_ = std::make_unique<ui::SendReceiveLauncher>(owner_.get());
        // A fresh value each test, so no queued conversation or connection count carries over from
        // the previous test.
        servers_ = {};
        launcher_->setChannels(servers_.factory());
    }

    void cleanup() {
        // The launcher goes before the owner widget it was given.
        launcher_.reset();
        owner_.reset();
        // No event loop runs between tests, so windows that asked for deleteLater are removed
        // here, before the desktop and home they used are torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        desktop_.reset();
        home_.reset();
    }

    void receiveRunShowsItsOrdersAndClosesItself() {
        MakeAccount("k0000", "Home");
        // The pair is the server script and a connect failure text; an empty text lets the
        // connection through to a mailbox of two messages.
        servers_.conversations.push_back({Pop3Mailbox({kHello, kPlan}), ""});
        QSignalSpy finished(launcher_.get(), &ui::SendReceiveLauncher::runFinished);
        EndState end;
        QPointer<ui::SendReceiveWindow> window = startRun(false, end);
        QTRY_VERIFY(end.finished);

        QVERIFY(servers_.allPlayed());
        // The first argument of runFinished is the number of new messages: 2, one for kHello and
        // one for kPlan.
        QCOMPARE(finished.at(0).at(0).toInt(), 2);
        QVERIFY(end.visible);
        QCOMPARE(end.status, QStringLiteral("Finished."));
        QCOMPARE(end.caption, QStringLiteral("Close"));
        QCOMPARE(end.icons, std::vector<OrderIcon>{OrderIcon::Ok});
        QCOMPARE(end.texts,
                 QStringList{QStringLiteral("Receiving new mail from Home finished (2 new).")});
        QCOMPARE(end.errors, QString());
        QCOMPARE(ReadFolder("Inbox").messages.size(), std::size_t(2));
        // After a run without errors the window deletes itself, which nulls the QPointer; the
        // launcher then holds no window and nothing blocks exit.
        QTRY_VERIFY(!window);
        QVERIFY(!launcher_->window());
        QVERIFY(!ui::WindowBlockingExit());
        // The run's sounds were heard, since its window was visible.
        QVERIFY(Count(desktop_->sounds, sound::kFirstNewMail) == 1);
    }

    // The program's check reads only an https address: a plain one fails in the error box
    // before any connection, and the next check waits for the interval.
    void versionCheckOfAPlainAddressFailsWithoutAConnection() {
        // Counts every connection accepted; the check must leave it at 0.
        test::TcpListener listener;
        WriteSetting(setting::kUpdateURL,
                     "http://127.0.0.1:" + std::to_string(listener.port()) + "/versions.txt");
        ui::SendReceiveWindow* window = launcher_->Request(RequestMode::VersionCheck, false);
        EndState end;
        connect(window, &ui::SendReceiveWindow::runFinished, window,
                [&end, window] { end = StateOf(*window); });
        QTRY_VERIFY(end.finished);

        QCOMPARE(end.icons, std::vector<OrderIcon>{OrderIcon::Canceled});
        QCOMPARE(end.errors, QStringLiteral("Checking for new OrvMail version not successful. The "
                                            "update address is not an https address\n"));
        QCOMPARE(listener.connections, 0);
        // The check date is written even though the check failed, which is what makes the next
        // check wait for the interval.
        QVERIFY(!ReadSetting(setting::kCFNVDate).empty());
        // The window stays open for its error, so the test closes it itself.
        window->cancelClick();
    }

    void errorsKeepTheWindowUntilClose() {
        MakeAccount("k0000", "Home");
        MakeAccount("k0001", "Work");
        // No script rows and a failure text: Home's connection fails before any POP3 turn, and
        // Work's order gets the next conversation, an empty mailbox.
        servers_.conversations.push_back({{}, "Error connecting host pop.Home.test"});
        servers_.conversations.push_back({Pop3Mailbox({}), ""});
        EndState end;
        QPointer<ui::SendReceiveWindow> window = startRun(false, end);
        QTRY_VERIFY(end.finished);

        QVERIFY(servers_.allPlayed());
        // Icons follow the account order: Home failed (Canceled), Work succeeded (Ok).
        QCOMPARE(end.icons, (std::vector<OrderIcon>{OrderIcon::Canceled, OrderIcon::Ok}));
        // Gives a pending self-close time to happen, so the checks below show the window stayed.
        QTest::qWait(50);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->orderList()->isVisible());
        QVERIFY(window->errorBox()->isVisible());
        QCOMPARE(window->errorBox()->toPlainText(),
                 QStringLiteral("The following error occured: \n   Error connecting host "
                                "pop.Home.test.\n\n"));
        QCOMPARE(window->cancelButton()->caption(), QStringLiteral("Close"));
        QCOMPARE(launcher_->window(), window.data());
        // The same kept window is what blocks exit until Close is clicked.
        QCOMPARE(ui::WindowBlockingExit(), window.data());

        // Cleared so the comparison below sees only the sound of the click.
        desktop_->sounds.clear();
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        QCOMPARE(desktop_->sounds, std::vector<std::string>{sound::kClick});
        QVERIFY(!window->isVisible());
        QTRY_VERIFY(!window);
        QVERIFY(!ui::WindowBlockingExit());
    }

    // A browser sign-in the provider refuses ends the account's order before any connection;
    // the window keeps the error and offers "Sign in again", which signs the account in anew.
    void signInAgainButtonSignsTheAccountInAnew() {
        // Local provider endpoints for the sign-in; its files live under the temporary home.
        test::OAuth2Server auth(home_->file("oauth2"));
        // The provider file maps home.test to this local server's authorize and token endpoints
        // with oauth2 sign-in and no pop3 entry.
        test::TempHome::WriteFile(
            ConfigFolder() + "/mail-providers.json",
            R"({"format": 1, "providers": [{"id": "local", "name": "Local Mail",
                "domains": ["home.test"], "pop3": null,
                "smtp": {"host": "smtp.home.test", "port": 587, "security": "starttls"},
                "signIn": ["oauth2"], "oauth2": {"authorizationEndpoint": ")" +
                auth.url("/authorize") + R"(", "tokenEndpoint": ")" + auth.url("/token") +
                R"(", "scopes": ["pop"], "clientId": "orvan-test-client"}}]})");
        MakeAccount("k0000", "Home");
        WriteAccountValue("k0000", account_item::kSignIn, "1");
        WriteAccountValue("k0000", account_item::kOAuth2Provider, "local");
        // A refresh token the local server refuses, so the run's sign-in fails before any
        // connection and no conversation is queued.
        oauth2::StoreRefreshToken("k0000", "revoked long ago");
        EndState end;
        QPointer<ui::SendReceiveWindow> window = startRun(false, end);
        QTRY_VERIFY(end.finished);
        QCOMPARE(end.icons, std::vector<OrderIcon>{OrderIcon::Canceled});
        QVERIFY(end.errors.contains(QStringLiteral("Home: Sign in again.")));
        QTest::qWait(50);
        QVERIFY(window);
        QVERIFY(window->signInButton()->isVisible());
        QCOMPARE(window->signInButton()->caption(), QStringLiteral("Sign in again"));

        test::RecordingBrowser browser;
        // Browser opens go to the recorder; the opener is reset to empty after the click so
        // nothing later reaches the recorder.
        InstallBrowserOpener([&browser](const std::string& address) { browser.open(address); });
        QTest::mouseClick(window->signInButton(), Qt::LeftButton);
        browser.finish();
        InstallBrowserOpener({});
        QCOMPARE(browser.opened().size(), std::size_t{1});
        QCOMPARE(desktop_->boxes.back().prompt,
                 std::string("Home: Signed in. The next run fetches and sends its mail."));
        QVERIFY(!window->signInButton()->isVisible());
        // Reread from the store: the refused token has been replaced by a new, non-empty one.
        const Account account = ReadAccount("k0000", AccountReader::Run);
        QVERIFY(!account.oauth2RefreshToken.empty());
        QVERIFY(account.oauth2RefreshToken != "revoked long ago");
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!window);
    }

    void cancelWhileWaitingEndsTheRunAndCancelBecomesClose() {
        MakeAccount("k0000", "Home");
        MakeAccount("k0001", "Work");
        // Only Home gets a script: the cancel during retrieval ends the whole run, so Work's order
        // stays None and never connects.
        servers_.conversations.push_back({Pop3CanceledWhileRetrieving({kHello, kPlan}), ""});
        EndState end;
        QPointer<ui::SendReceiveWindow> window = startRun(false, end);
        QTRY_VERIFY(end.finished);

        QVERIFY(servers_.allPlayed());
        QCOMPARE(servers_.connections, 1);  // the second account's order never ran
        QCOMPARE(end.icons, (std::vector<OrderIcon>{OrderIcon::Canceled, OrderIcon::None}));
        QCOMPARE(end.caption, QStringLiteral("Close"));
        QVERIFY(!end.listVisible);
        QCOMPARE(end.errors, QStringLiteral("User canceled operation.\n\n"));
        QVERIFY(end.status != QStringLiteral("Finished."));
        QTest::qWait(50);
        QVERIFY(window && window->isVisible());
        // The cancel came before any retrieved message was stored.
        QCOMPARE(ReadFolder("Inbox").messages.size(), std::size_t(0));
    }

    // The user presses Cancel as the first order starts: the button turns into Close at once
    // and the error box takes the list's place; the order fails for the cancel.
    void cancelButtonDuringTheRun() {
        MakeAccount("k0000", "Home");
        // The session finds the run cancelled as it waits for the greeting.
        servers_.conversations.push_back({{{Turn::Server, "+OK ready"}}, ""});
        ui::SendReceiveWindow* window = launcher_->Request(RequestMode::Click, false);
        QString captionAfterClick;
        bool listShownAfterClick = true;
        // Runs on each model change but clicks only once row 0 shows Working, which is when the
        // first order starts; after the click the icon leaves Working, so the click is not
        // repeated.
        connect(window->orderModel(), &QAbstractItemModel::dataChanged, window, [&] {
            if (window->orderModel()->iconAt(0) != OrderIcon::Working) return;
            QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
            captionAfterClick = window->cancelButton()->caption();
            listShownAfterClick = window->orderList()->isVisibleTo(window);
        });
        // window is a raw pointer; alive becomes null if the window is deleted, for the check at
        // the end.
        QPointer<ui::SendReceiveWindow> alive(window);
        // The window's own result gets a value when its run ends, independent of any launcher spy.
        QTRY_VERIFY(window->result().has_value());

        QVERIFY(servers_.allPlayed());
        QCOMPARE(captionAfterClick, QStringLiteral("Close"));
        QVERIFY(!listShownAfterClick);
        QVERIFY(window->errorBox()->toPlainText().contains(QStringLiteral("User canceled")));
        QCOMPARE(window->orderModel()->iconAt(0), OrderIcon::Canceled);
        QTest::qWait(50);
        QVERIFY(alive && alive->isVisible());
    }

    void hiddenRunShowsItsWindowOnlyForErrors_data() {
        QTest::addColumn<QString>("connectFailure");
        QTest::addColumn<bool>("shown");
        // An empty failure text means a successful one-message mailbox.
        QTest::newRow("without errors") << QString() << false;
        QTest::newRow("with an error")
            << QStringLiteral("Error connecting host pop.Home.test") << true;
    }

    void hiddenRunShowsItsWindowOnlyForErrors() {
        QFETCH(QString, connectFailure);
        QFETCH(bool, shown);
        MakeAccount("k0000", "Home");
        // Success serves kHello; failure serves no script rows and the failure text.
        servers_.conversations.push_back(
            {connectFailure.isEmpty() ? Pop3Mailbox({kHello}) : std::vector<ScriptRow>{},
             connectFailure.toStdString()});
        QPointer<ui::SendReceiveWindow> window = launcher_->Request(RequestMode::Click, true);
        QVERIFY(window->hidden());
        // Starts counting while the window is still hidden, so any show comes from the run's end.
        ShowCounter counter(window);
        QSignalSpy finished(launcher_.get(), &ui::SendReceiveLauncher::runFinished);
        QTRY_COMPARE(finished.count(), 1);

        QVERIFY(servers_.allPlayed());
        QCOMPARE(counter.shows, shown ? 1 : 0);
        QTest::qWait(50);
        // Without errors the hidden window deletes itself; with one it stays and is shown.
        QCOMPARE(bool(window), shown);
        if (shown) {
            QVERIFY(window->isVisible());
            QVERIFY(window->errorBox()->isVisible());
        } else {
            // A hidden run is silent: its sounds belong to a visible window.
            QCOMPARE(Count(desktop_->sounds, sound::kFirstNewMail), 0);
            // One new message, from kHello.
            QCOMPARE(finished.at(0).at(0).toInt(), 1);
        }
    }

    // Another request (a click, the tray, the timer) finds the run's window and brings it to
    // the front, shown even when the run was hidden; the orders are built once.
    void secondRequestBringsTheSameWindowToTheFront() {
        MakeAccount("k0000", "Home");
        // A connect failure, so the window is kept after the run and can be asked for again.
        servers_.conversations.push_back({{}, "Error connecting host pop.Home.test"});
        ui::SendReceiveWindow* first = launcher_->Request(RequestMode::Click, true);
        QVERIFY(!first->isVisible());
        // A second, visible request returns the same window and shows it.
        QCOMPARE(launcher_->Request(RequestMode::Click, false), first);
        QVERIFY(first->isVisible());
        // Still one row: the second request built no new orders.
        QCOMPARE(first->orderModel()->rowCount(), 1);
        QTRY_VERIFY(first->result().has_value());
        // One connection in all: the run ran once despite two requests.
        QCOMPARE(servers_.connections, 1);
        // Even after the run ended with its error, a request returns the kept window.
        QCOMPARE(launcher_->Request(RequestMode::Click, false), first);
    }

    void periodicTimerStartsAHiddenRun() {
        MakeAccount("k0000", "Home");
        WriteSetting(setting::kCheckForNewMail.name, "1");
        // An interval of 2 minutes, counted by MinuteTick calls rather than real time.
        WriteSetting(setting::kCFNMInterval.name, "2");
        WriteSetting(setting::kCFNMHideWindow.name, "1");
        servers_.conversations.push_back({Pop3Mailbox({}), ""});
        launcher_->ArmPeriodicCheck();
        QVERIFY(launcher_->periodicTimer()->isActive());
        // The timer fires once a minute (60000 ms); the tests call MinuteTick directly instead of
        // waiting.
        QCOMPARE(launcher_->periodicTimer()->interval(), 60000);

        launcher_->MinuteTick();
        launcher_->MinuteTick();
        // Two ticks after arming start nothing; the third tick starts the run.
        QVERIFY(!launcher_->window());
        QSignalSpy finished(launcher_.get(), &ui::SendReceiveLauncher::runFinished);
        launcher_->MinuteTick();
        QPointer<ui::SendReceiveWindow> window = launcher_->window();
        QVERIFY(window);
        QVERIFY(window->hidden());
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(servers_.allPlayed());
        // The run counts the interval again from its start.
        QCOMPARE(launcher_->periodicCheck().minutesLeft(), 2L);
        QTRY_VERIFY(!window);

        // Periodic runs switched off: the next run stops the timer.
        WriteSetting(setting::kCheckForNewMail.name, "0");
        servers_.conversations.push_back({Pop3Mailbox({}), ""});
        // A hidden click run, not a tick, is what meets the switched-off setting here.
        launcher_->Request(RequestMode::Click, true);
        // The same spy counts both runs, so 2 means the second one finished.
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(!launcher_->periodicTimer()->isActive());
    }

    void downloadButtonStartsARunThatBlocksExit_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("click") << Qt::KeyboardModifiers() << false;
        // Shift held asks for a hidden run.
        QTest::newRow("Shift held") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    }

    // The download button starts the run, hidden while Shift is held; its window keeps the
    // main window from ending.
    void downloadButtonStartsARunThatBlocksExit() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, hidden);
        MakeAccount("k0000", "Home");
        ui::MainWindow main;
        // A separate ScriptedServers for the main window's own launcher; servers_ belongs to
        // launcher_.
        test::ScriptedServers servers;
        servers.conversations.push_back({Pop3Mailbox({}), ""});
        main.sendReceive()->setChannels(servers.factory());
        // QPoint(10, 10) puts the click inside the button, with the row's modifiers.
        QTest::mouseClick(main.topBar()->button(ui::MainWindowTopBar::GetSend), Qt::LeftButton,
                          modifiers, QPoint(10, 10));
        QPointer<ui::SendReceiveWindow> window = main.sendReceive()->window();
        QVERIFY(window);
        QCOMPARE(window->hidden(), hidden);

        // Exiting while the run is going shows one "Cannot exit" box instead of ending the main
        // window.
        main.exitClick();
        QCOMPARE(desktop_->boxes.size(), std::size_t(1));
        QCOMPARE(desktop_->boxes[0].title, std::string("Cannot exit"));
        QTRY_VERIFY(!window);
        QVERIFY(servers.allPlayed());
    }

    // "&Receive all": every account, the included ones or not, and no send orders.
    void menuRequestKeepsOnlyTheOrdersOfItsKind() {
        MakeAccount("k0000", "Home");
        // A copy of Home stored under a new key and name, excluded from ordinary runs.
        Account other = ReadAccount("k0000", AccountReader::Run);
        other.key = "k0001";
        other.name = "Spare";
        other.included = false;
        WriteAccount(other);
        // A queued send for k0000; the receive-only run must leave it in Outbox.
        test::QueueInOutbox("1;k0000");
        // Two conversations, one per account, since an All request includes Spare.
        servers_.conversations.push_back({Pop3Mailbox({}), ""});
        servers_.conversations.push_back({Pop3Mailbox({}), ""});

        // OnlyOrdersOf Receive drops the send order, so the rows are one receive per account.
        ui::SendReceiveWindow* window = launcher_->Request(
            RequestMode::All, false, ui::OnlyOrdersOf({sendreceive::OrderKind::Receive}));
        QCOMPARE(window->orderModel()->rowCount(), 2);
        // Row 1 is Spare, named in quotes.
        QCOMPARE(window->orderModel()->textAt(1), QStringLiteral("Receiving mail from \"Spare\""));
        QSignalSpy finished(launcher_.get(), &ui::SendReceiveLauncher::runFinished);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(servers_.allPlayed());
        QCOMPARE(ReadFolder("Outbox").messages.size(), std::size_t(1));
    }

    void pictureDuringARun() {
        MakeAccount("k0000", "Home");
        MakeAccount("k0001", "Work");
        MakeAccount("k0002", "Club");
        // Three accounts, answered in order by mailboxes of 1, 2 and 0 messages.
        servers_.conversations.push_back({Pop3Mailbox({kHello}), ""});
        servers_.conversations.push_back({Pop3Mailbox({kHello, kPlan}), ""});
        servers_.conversations.push_back({Pop3Mailbox({}), ""});
        QSignalSpy finished(launcher_.get(), &ui::SendReceiveLauncher::runFinished);
        ui::SendReceiveWindow* window = launcher_->Request(RequestMode::Click, false);
        QCOMPARE(window->objectName(), QStringLiteral("frmSndRcv"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Send & Receive"));
        QCOMPARE(window->titleLabel()->text(), QStringLiteral("Send & Receive"));
        QCOMPARE(window->statusLabel()->alignment(), Qt::AlignCenter);
        QCOMPARE(window->orderModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Orders"));
        QVERIFY(window->logo()->loaded());
        // Taken as the second order starts; the button and a corner of the status line are
        // found while the window exists.
        QImage picture;
        QPoint onButton, besideStatus;
        // Grabs once, the first time row 1 shows Working; a non-null picture stops later grabs.
        connect(window->orderModel(), &QAbstractItemModel::dataChanged, window, [&] {
            if (!picture.isNull() || window->orderModel()->iconAt(1) != OrderIcon::Working) return;
            QVERIFY(!window->hangUpBox()->isVisible());
            picture = window->grab().toImage();
            // Points inside each widget, mapped into window coordinates so they can index the
            // grabbed image.
            onButton = window->cancelButton()->mapTo(window, QPoint(8, 4));
            besideStatus = window->statusLabel()->mapTo(window, QPoint(1, 1));
        });
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(servers_.allPlayed());
        QVERIFY(!picture.isNull());
        // Creates the folder if needed, since save does not.
        QDir().mkpath(ORV_PICTURES_DIR);
        QVERIFY(picture.save(QStringLiteral(ORV_PICTURES_DIR "/send-receive.png")));
        // The image is in device pixels, so logical points are scaled: at a ratio of 2 the point
        // (10, 5) reads pixel (20, 10).
        const qreal scale = picture.devicePixelRatio();
        // The Cancel button's face is peach; the status line's corner shows the window background.
        QCOMPARE(picture.pixelColor(onButton * scale), ui::palette::peach);
        QCOMPARE(picture.pixelColor(besideStatus * scale), ui::palette::background);
    }
};

// Builds the application and runs each private slot as a test, with init before and cleanup after
// each one, once per data row where a _data function exists.
QTEST_MAIN(SendReceiveWindowTest)
#include "send_receive_window_test.moc"
