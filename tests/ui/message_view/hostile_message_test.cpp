// Hostile messages in the real HTML view (offscreen) against listeners on 127.0.0.1 (HTTP, raw
// TCP, UDP) and a watch on local files the messages name: with scripts off or on, nothing
// reaches a listener or opens a file before "Show remote pictures", and afterwards only the
// page's one <img> picture loads. Links to "javascript:" run nothing; the scripts setting
// counts for the next page; and in the main window the bar takes real clicks, the source
// replaces the page, and a web engine whose page process dies leaves the message as text.
#include <signal.h>

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "display/display_settings.h"
#include "display/html_page.h"
#include "support/file_open_watch.h"
#include "support/loaded_main_window.h"
#include "support/loopback_listeners.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/desktop/qt_text.h"
#include "ui/main_window/main_command_box.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/message_view/html_message_view.h"
#include "ui/message_view/message_frame.h"
#include "ui/message_view/remote_content_bar.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using namespace orv::ui;

namespace {

// Time for every way out a page tries (timers, frames, WebRTC gathering) to have been taken.
constexpr int kSettleMs = 1500;
// Upper bound for each wait on a load, a page's answer, a bar or a request; the QTRY and qWaitFor
// waits return as soon as their condition holds, so this only lengthens a failing run.
constexpr int kLoadMs = 15000;

// init writes each of these into the secret folder with the content "private", and the watch on
// that folder must report none of them opened, before or after the pictures are allowed.
const char* const kSecretFiles[] = {"local.css", "local.gif", "local-frame.html",
                                    "local-background.png", "fetched.txt"};

// Reads from the message_view folder under the build's ORV_FIXTURES_DIR; the placeholders in the
// text are still unfilled at this point, and withAddresses fills them in.
std::string ReadFixture(const std::string& name) {
    return test::TempHome::ReadFile(std::string(ORV_FIXTURES_DIR) + "/message_view/" + name);
}

// The value of data-<name> on the page's root element, read in the program's own world.
QString RootData(QWebEnginePage* page, const QString& name) {
    QVariant value;
    bool answered = false;
    // The callback runs later on the event loop, so the answer is polled below; the "|| ''" turns
    // a missing attribute into an empty string, which compares equal to an empty QString.
    page->runJavaScript(QStringLiteral("document.documentElement.dataset.%1 || ''").arg(name),
                        QWebEngineScript::ApplicationWorld, [&](const QVariant& result) {
                            value = result;
                            answered = true;
                        });
    // With no answer within kLoadMs, the marker text is returned, and it fails a comparison with
    // both "yes" and an empty string.
    if (!QTest::qWaitFor([&] { return answered; }, kLoadMs)) return QStringLiteral("no answer");
    return value.toString();
}

}  // namespace

class HostileMessageTest : public QObject {
    Q_OBJECT

  private slots:
    // Set once for the whole run, so animated changes in the main window end at once and the
    // visibility checks see their final state.
    void initTestCase() { MainWindowAnimations::setInstant(true); }

    // Runs before each test function and each data row: a fresh home, desktop, three listeners and
    // secret folder. The watch is made last, after the files are written, so writing them cannot
    // show up among its openings.
    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        http_ = std::make_unique<test::HttpListener>();
        tcp_ = std::make_unique<test::TcpListener>();
        udp_ = std::make_unique<test::UdpListener>();
        secrets_ = home_->file("secrets");
        std::filesystem::create_directory(secrets_);
        for (const char* name : kSecretFiles)
            test::TempHome::WriteFile(secrets_ + "/" + name, "private");
        watch_ = std::make_unique<test::FileOpenWatch>(secrets_);
        // A watch that failed to start would let every "nothing opened" check pass without
        // meaning, so the test stops here.
        QVERIFY(watch_->watching());
    }
    // Released in reverse order of creation: the watch goes before the home that holds its folder,
    // and the listeners before the desktop and the home.
    void cleanup() {
        watch_.reset();
        udp_.reset();
        tcp_.reset();
        http_.reset();
        desktop_.reset();
        home_.reset();
    }

    // Four fixtures, each with scripts off and on, eight rows in all; both rows of a fixture
    // expect the same pictures, so turning scripts on may not add a single request.
    void hostileMessagesLoadOnlyTheirPictures_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("scripts");
        QTest::addColumn<QString>("pictures");  // the requests of its <img> pictures, sorted
        const std::pair<const char*, const char*> fixtures[] = {
            {"markup_and_css.html", "GET /real.gif, GET /source.png, GET /srcset.png"},
            {"scripts.html", "GET /real.gif"},
            {"frames_and_webrtc.html", "GET /real.gif"},
            {"addresses_in_text.html", "GET /real.gif"}};
        // Row names read like "scripts.html, scripts on".
        for (const auto& [fixture, pictures] : fixtures) {
            for (const bool scripts : {false, true})
                QTest::addRow("%s, scripts %s", fixture, scripts ? "on" : "off")
                    << QString::fromLatin1(fixture) << scripts << QString::fromLatin1(pictures);
        }
    }
    void hostileMessagesLoadOnlyTheirPictures() {
        QFETCH(QString, fixture);
        QFETCH(bool, scripts);
        QFETCH(QString, pictures);
        // The setting is stored inverted: "0" for kNoHTMLScripts means scripts run. page() reads
        // it back through ReadDisplaySettings, so it has to be written before the page is
        // prepared.
        WriteSetting(setting::kNoHTMLScripts.name, scripts ? "0" : "1");
        HtmlMessageView view;
        show(view, page(fixture.toStdString()));
        // Skipped for markup_and_css.html and addresses_in_text.html, so with scripts on the other
        // two fixtures must set data-ran to "yes"; this shows the scripts did run before the
        // checks that nothing got out.
        if (scripts && fixture != QLatin1String("markup_and_css.html") &&
            fixture != QLatin1String("addresses_in_text.html"))
            QCOMPARE(RootData(view.browser()->page(), QStringLiteral("ran")),
                     QStringLiteral("yes"));
        // After the settle time and before the bar is used, every listener and the file watch must
        // still be untouched.
        QTest::qWait(kSettleMs);
        expectNothingReached();
        QTRY_VERIFY_WITH_TIMEOUT(view.remoteBar()->isVisible(), kLoadMs);

        // The spy is made before the click, so the pageLoaded of the reload that the click starts
        // cannot be missed.
        QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
        QTest::mouseClick(view.remoteBar()->showButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(kLoadMs));
        // Waiting for the first request and then settling again lets late requests arrive before
        // the list is compared; sorting makes the order of loads irrelevant, e.g. three GETs for
        // markup_and_css.html joined with ", ".
        QTRY_VERIFY_WITH_TIMEOUT(!http_->requests.isEmpty(), kLoadMs);
        QTest::qWait(kSettleMs);
        QStringList requests = http_->requests;
        requests.sort();
        QCOMPARE(requests.join(QStringLiteral(", ")), pictures);
        // Allowing pictures lets through only the HTTP picture loads: raw TCP, UDP and local files
        // stay untouched.
        QCOMPARE(tcp_->connections, 0);
        QCOMPARE(udp_->datagrams, 0);
        QCOMPARE(watch_->opened(), std::vector<std::string>());
        // The view must still be on the page file it wrote, so no refresh, form, frame or script
        // moved the main frame.
        QCOMPARE(view.browser()->url(), QUrl::fromLocalFile(FromPath(view.shownPage().path)));
    }

    void javascriptLinksRunNothing() {
        // Scripts are on here, so the onclick handler can show that the clicks reach the page
        // while the javascript: targets still run nothing.
        WriteSetting(setting::kNoHTMLScripts.name, "0");
        HtmlMessageView view;
        show(view,
             "<html><head><style>body { margin: 0 } a, button { display: block; position: "
             "absolute; left: 0; width: 300px; height: 40px }</style></head><body>"
             "<a style='top: 0' onclick=\"document.documentElement.dataset.click = 'seen'\" "
             "href=\"javascript:document.documentElement.dataset.link = 'plain'\">plain</a>"
             "<a style='top: 50px' href=\"  JaVa&#9;ScRiPt:document.documentElement.dataset."
             "link = 'disguised'\">disguised</a>"
             "<form action=\"javascript:document.documentElement.dataset.link = 'form'\">"
             "<button style='top: 100px'>form</button></form></body></html>");
        // The points at y 20, 70 and 120 fall inside the three 40-pixel-high boxes placed at top
        // 0, 50 and 100.
        for (const int y : {20, 70, 120}) click(view, QPoint(20, y));
        QTest::qWait(kSettleMs);
        QCOMPARE(RootData(view.browser()->page(), QStringLiteral("click")), QStringLiteral("seen"));
        // Empty for all three: the plain link, the mixed-case form broken by a tab, and the form
        // action.
        QCOMPARE(RootData(view.browser()->page(), QStringLiteral("link")), QString());
        QCOMPARE(view.browser()->url(), QUrl::fromLocalFile(FromPath(view.shownPage().path)));
    }

    // Switching scripts off counts at once: for the open message when it loads again (for its
    // pictures), and for the next message prepared.
    void switchingScriptsOffCountsForTheNextPage() {
        // The picture points at the HTTP listener, so the bar appears; the inline script marks
        // data-ran when scripts run.
        const std::string html = "<p>text</p><img src=\"" + http_->base().toStdString() +
                                 "/real.gif\"><script>document.documentElement.dataset.ran = "
                                 "'yes';</script>";
        WriteSetting(setting::kNoHTMLScripts.name, "0");
        HtmlMessageView view;
        show(view, page(html));
        QCOMPARE(RootData(view.browser()->page(), QStringLiteral("ran")), QStringLiteral("yes"));

        // Changed while the page is shown: the reload started by the bar must already run without
        // scripts, so data-ran is empty after it.
        WriteSetting(setting::kNoHTMLScripts.name, "1");
        QTRY_VERIFY_WITH_TIMEOUT(view.remoteBar()->isVisible(), kLoadMs);
        QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
        QTest::mouseClick(view.remoteBar()->showButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(kLoadMs));
        QCOMPARE(RootData(view.browser()->page(), QStringLiteral("ran")), QString());

        // page() reads the setting again, so the page prepared next carries scripts off.
        const ShownHtmlPage next = page(html);
        QVERIFY(!next.scripts);
        show(view, next);
        QCOMPARE(RootData(view.browser()->page(), QStringLiteral("ran")), QString());
    }

    // The bar is clicked where a user clicks: at the button's centre on the screen, delivered
    // to whatever widget lies there.
    void remotePicturesBarTakesTheClickInTheMainWindow() {
        auto window = openInMainWindow();
        BarButton* button = window->messageFrame()->htmlView()->remoteBar()->showButton();
        QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), kLoadMs);
        QTest::qWait(kSettleMs);
        expectNothingReached();
        // widgetAt finds the topmost widget at the button's centre on the screen, so anything
        // lying over the button fails the check with its objectName.
        const QPoint centre = button->mapToGlobal(button->rect().center());
        QWidget* hit = QApplication::widgetAt(centre);
        QVERIFY(hit);
        QVERIFY2(hit == button || button->isAncestorOf(hit),
                 qPrintable(QStringLiteral("covered by ") + hit->objectName()));
        // The click goes to the widget found there, at the same point in its own coordinates, as a
        // real click would.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(centre));
        QTRY_COMPARE_WITH_TIMEOUT(http_->requests.join(QStringLiteral(", ")),
                                  QStringLiteral("GET /real.gif"), kLoadMs);
    }

    void showSourceReplacesThePage() {
        auto window = openInMainWindow();
        MessageFrame* frame = window->messageFrame();
        // Only the text box is left visible, and it shows the raw message, header lines included.
        window->commandBox()->SendCommand("ShowSource");
        QVERIFY(!frame->htmlShown());
        QVERIFY(frame->textBox()->isVisible());
        QVERIFY(frame->textBox()->text().find("Subject: A message with a remote picture") !=
                std::string::npos);
    }

    void endedPageProcessLeavesTheMessageAsText() {
        auto window = openInMainWindow();
        MessageFrame* frame = window->messageFrame();
        // A positive pid shows that the page has its own process to end.
        const qint64 pid = frame->htmlView()->browser()->page()->renderProcessPid();
        QVERIFY(pid > 0);
        // SIGKILL cannot be caught, so the page process ends at once; kill returns 0 once the
        // signal is sent.
        QCOMPARE(kill(static_cast<pid_t>(pid), SIGKILL), 0);
        // The frame must fall back to text by itself: its header, its body text and the text
        // standing for the picture.
        QTRY_VERIFY_WITH_TIMEOUT(!frame->htmlShown(), kLoadMs);
        QVERIFY(frame->textBox()->isVisible());
        const std::string text = frame->textBox()->text();
        QVERIFY(text.find("Subject: A message with a remote picture") != std::string::npos);
        QVERIFY(text.find("Text of the message with a remote picture.") != std::string::npos);
        QVERIFY(text.find("[the picture]") != std::string::npos);
    }

  private:
    // The fixture with the listeners' addresses and the secret folder filled in.
    std::string withAddresses(std::string text) const {
        // Each mark is replaced wherever it occurs, searching again from the start after each
        // change; e.g. {TCPPORT} becomes the TCP listener's port in decimal.
        const std::pair<std::string, std::string> fills[] = {
            {"{HTTP}", http_->base().toStdString()},
            {"{TCPPORT}", std::to_string(tcp_->port())},
            {"{UDPPORT}", std::to_string(udp_->port())},
            {"{SECRET}", secrets_}};
        for (const auto& [mark, value] : fills)
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, mark.size(), value);
        return text;
    }

    // The page of a received HTML body, prepared as the program prepares it.
    ShownHtmlPage page(const std::string& fixtureOrHtml) const {
        // A name ending in ".html" is read as a fixture; anything else is taken as the HTML
        // itself, as in the inline pages of the tests above.
        const std::string html = withAddresses(
            fixtureOrHtml.ends_with(".html") ? ReadFixture(fixtureOrHtml) : fixtureOrHtml);
        // The settings are read at preparation time, and the page's scripts flag is the inverse of
        // noHTMLScripts.
        const DisplaySettings settings = ReadDisplaySettings();
        const PreparedPage prepared = PrepareHTMLPage(html, "Hostile", {}, settings);
        return {WriteHTMLPage(prepared.page), "eve@example.org", !settings.noHTMLScripts, ""};
    }

    // The view must be exposed before showPage, and the spy exists before the call, so its
    // pageLoaded is caught; the helper fails if no load ends within kLoadMs.
    void show(HtmlMessageView& view, const ShownHtmlPage& shown) {
        view.resize(700, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
        view.showPage(shown);
        QVERIFY(loaded.wait(kLoadMs));
    }
    void show(HtmlMessageView& view, const std::string& html) { show(view, page(html)); }

    // Events go to focusProxy, the widget inside the web view that takes input, and pos is in its
    // coordinates.
    static void click(HtmlMessageView& view, QPoint pos) {
        QTest::mouseClick(view.browser()->focusProxy(), Qt::LeftButton, {}, pos);
    }

    // Both request lines and bare connections are checked, so a connection that never sent a
    // request still counts as reaching the server.
    void expectNothingReached() {
        QCOMPARE(http_->requests.join(QStringLiteral(", ")), QString());
        QCOMPARE(http_->connections, 0);
        QCOMPARE(tcp_->connections, 0);
        QCOMPARE(udp_->datagrams, 0);
        QCOMPARE(watch_->opened(), std::vector<std::string>());
    }

    // The main window showing a message file with a remote picture, its page loaded.
    std::unique_ptr<MainWindow> openInMainWindow() {
        // Main-window tests always run with scripts off.
        WriteSetting(setting::kNoHTMLScripts.name, "1");
        auto window = test::LoadedMainWindow();
        window->show();
        // If the window is not exposed or the message did not open as HTML, the window comes back
        // early, and the caller's own checks then fail.
        if (!QTest::qWaitForWindowExposed(window.get())) return window;
        const std::string file = home_->file("remote picture.eml");
        test::TempHome::WriteFile(file, withAddresses(ReadFixture("remote_picture.eml")));
        // The file is opened through the command box, which is the way the program is given a
        // command.
        window->commandBox()->SendCommand("oPEN:" + file);
        MessageFrame* frame = window->messageFrame();
        if (!frame->htmlShown()) return window;
        QSignalSpy loaded(frame->htmlView(), &HtmlMessageView::pageLoaded);
        loaded.wait(kLoadMs);
        return window;
    }

    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
    std::unique_ptr<test::HttpListener> http_;
    std::unique_ptr<test::TcpListener> tcp_;
    std::unique_ptr<test::UdpListener> udp_;
    // Path of the folder under the temporary home, filled into fixtures as {SECRET}.
    std::string secrets_;
    // Declared last and reset first in cleanup.
    std::unique_ptr<test::FileOpenWatch> watch_;
};

// QTEST_MAIN sets up a QApplication, which the widgets and the web view need.
QTEST_MAIN(HostileMessageTest)
#include "hostile_message_test.moc"
