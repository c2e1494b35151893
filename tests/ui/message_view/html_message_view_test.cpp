// The HTML view of the message frame on the real web view, offscreen, with a small HTTP
// server on 127.0.0.1 that counts what reaches it: a shown message sends nothing until the
// reader asks for its remote pictures, and then only those; clicked links write a message or
// go to the (recorded) browser while the view keeps the message; the context menus follow the
// target; UTF-8 text shows right whatever the page claims.
#include "ui/message_view/html_message_view.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "display/html_page.h"
#include "support/loopback_listeners.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/message_view/message_frame.h"
#include "ui/message_view/remote_content_bar.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using namespace orv::ui;

namespace {

// Every way a page could reach a server. Only the <img> is a picture the reader may allow.
QString LeakyPage(const QString& base) {
    // Every %1 becomes the server base. After the reader allows pictures, only the <img> request
    // may arrive, with "&amp;" in the attribute sent as "&" in the request line.
    return QStringLiteral(
               "<html><head>"
               "<meta http-equiv=refresh content=\"0; url=%1/refresh\">"
               "<link rel=stylesheet href=\"%1/linked.css\">"
               "<link rel=prefetch href=\"%1/prefetch\">"
               "<link rel=preconnect href=\"%1\">"
               "<style>@import url(\"%1/imported.css\");"
               "body { background: url(%1/background.png) }"
               "@font-face { font-family: Far; src: url(%1/font.woff) }"
               "p { font-family: Far }</style>"
               "</head><body><p>Message text</p>"
               "<img src=\"%1/pixel.gif?id=7&amp;m=1\" width=1 height=1>"
               "<iframe src=\"%1/frame\"></iframe>"
               "<form id=f action=\"%1/form\" method=post><input name=a value=b></form>"
               "<script>"
               "fetch('%1/fetch');"
               "new Image().src = '%1/script-picture';"
               "window.open('%1/popup');"
               "try { new WebSocket('ws://127.0.0.1:' + location.port + '/socket'); } catch (e) {}"
               "document.getElementById('f').submit();"
               "</script></body></html>")
        .arg(base);
}

// Three links stacked at known places, and empty page below them.
const char kLinkPage[] =
    "<html><head><style>body { margin: 0 } a { display: block; position: absolute; left: 0;"
    " width: 300px; height: 40px }</style></head><body>"
    "<a id=m style=\"top: 0\" href=\"mailto:ann@example.org?subject=Hi\">mail</a>"
    "<a id=w style=\"top: 50px\" href=\"%1/web page\">web</a>"
    "<a id=r style=\"top: 100px\" href=\"carl@example.org\">relative</a>"
    "</body></html>";

}  // namespace

class HtmlMessageViewTest : public QObject {
    Q_OBJECT

  private slots:
    // Each test gets a fresh home, scripted desktop and server, and cleanup releases them in
    // reverse order.
    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        server_ = std::make_unique<test::HttpListener>();
    }
    void cleanup() {
        server_.reset();
        desktop_.reset();
        home_.reset();
    }

    void remoteContentWaitsForTheReader_data() {
        QTest::addColumn<bool>("scripts");
        QTest::newRow("scripts off") << false;
        QTest::newRow("scripts on") << true;
    }
    void remoteContentWaitsForTheReader() {
        QFETCH(bool, scripts);
        HtmlMessageView view;
        show(view, LeakyPage(server_->base()), "bob@example.org", scripts);
        QTest::qWait(1500);
        // Both counts must stay zero: a preconnect could open a socket without ever sending a
        // request line, and only the connection count would show it.
        QCOMPARE(server_->requests, QStringList());
        QCOMPARE(server_->connections, 0);
        QVERIFY(view.remoteBar()->isVisible());
        // Still the page file: the refresh, the form submission and the popup did not navigate the
        // view.
        QCOMPARE(view.browser()->url(), pageUrl(view));

        QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
        QTest::mouseClick(view.remoteBar()->showButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!server_->requests.isEmpty(), 5000);
        QTest::qWait(1000);
        // Exactly one request: stylesheets, fonts, the frame, the fetch, the script's picture and
        // the form all stay blocked after the reader allows pictures.
        QCOMPARE(server_->requests, QStringList{"GET /pixel.gif?id=7&m=1"});
        QVERIFY(view.remoteBar()->isHidden());
        QCOMPARE(view.browser()->url(), pageUrl(view));
    }

    void alwaysForThisSenderShowsTheirPicturesAtOnce() {
        // The sender is given in mixed case; the stored setting must be its lower-case form, and a
        // later message from the lower-case address matches it.
        const QString page = QStringLiteral("<img src=\"%1/a.gif\">").arg(server_->base());
        {
            HtmlMessageView view;
            show(view, page, "Bob@Example.org", false);
            QCOMPARE(server_->requests.size(), 0);
            QTRY_VERIFY(view.remoteBar()->isVisible());
            QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
            QTest::mouseClick(view.remoteBar()->alwaysButton(), Qt::LeftButton);
            QVERIFY(loaded.wait(10000));
            // The first view lives only in this block, so it is destroyed before the stored
            // setting is checked.
            QTRY_COMPARE_WITH_TIMEOUT(server_->requests.size(), 1, 5000);
        }
        QCOMPARE(Setting(setting::kRemotePicturesSenders.name), std::string("bob@example.org"));
        HtmlMessageView again;
        show(again, page, "bob@example.org", false);
        QVERIFY(again.remoteBar()->isHidden());
        // For the known sender there is no bar, and the picture loads without a click, raising the
        // count to 2.
        QTRY_COMPARE_WITH_TIMEOUT(server_->requests.size(), 2, 5000);
        HtmlMessageView stranger;
        show(stranger, page, "eve@example.org", false);
        QTRY_VERIFY(stranger.remoteBar()->isVisible());
        // The wait gives a stray load time to arrive; the count must still be 2 for a sender who
        // is not in the list.
        QTest::qWait(500);
        QCOMPARE(server_->requests.size(), 2);
    }

    void clickedLinksLeaveTheMessageShown() {
        // A MessageFrame is used here, so its mailLinkClicked signal can be watched.
        MessageFrame frame;
        frame.resize(700, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QSignalSpy mail(&frame, &MessageFrame::mailLinkClicked);
        // Shown with an empty sender and scripts off; the frame hides its text box and puts the
        // view in its place, with the same geometry.
        frame.showHtmlPage(
            {writePage(QString::fromLatin1(kLinkPage).arg(server_->base())), "", false});
        HtmlMessageView* view = frame.htmlView();
        QVERIFY(frame.textBox()->isHidden());
        QCOMPARE(view->geometry(), frame.textBox()->geometry());
        QList<QUrl> opened;
        // The opener is replaced, so web links are recorded instead of going to a browser.
        view->setLinkOpener([&](const QUrl& url) { opened << url; });
        QSignalSpy loaded(view, &HtmlMessageView::pageLoaded);
        QVERIFY(loaded.wait(10000));
        QTest::qWait(300);

        click(*view, QPoint(20, 20));
        QTRY_COMPARE(mail.size(), 1);
        // The "mailto:" is dropped and the query is kept.
        QCOMPARE(mail[0][0].value<std::string>(), std::string("ann@example.org?subject=Hi"));
        click(*view, QPoint(20, 120));
        QTRY_COMPARE(mail.size(), 2);
        QCOMPARE(mail[1][0].value<std::string>(), std::string("carl@example.org"));
        click(*view, QPoint(20, 70));
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened[0], QUrl(server_->base() + QStringLiteral("/web%20page")));

        QTest::qWait(300);
        QCOMPARE(view->browser()->url(), pageUrl(*view));
        // No connections: passing the web link to the opener made no request from the view.
        QCOMPARE(server_->connections, 0);

        // Clearing the text swaps back: the HTML view is hidden and the text box is shown again.
        frame.clearText();
        QVERIFY(view->isHidden());
        QVERIFY(!frame.textBox()->isHidden());
    }

    void contextMenuFollowsTheTarget() {
        HtmlMessageView view;
        show(view, QString::fromLatin1(kLinkPage).arg(server_->base()), "", false);
        QTest::qWait(300);

        // A mailto link gets the program's own menu, mnuRTF: copy link is enabled,
        // add-to-address-book is visible, and copy is disabled because nothing is selected.
        rightClick(view, QPoint(20, 20));
        QTRY_VERIFY(view.shownMenu());
        QMenu* menu = view.shownMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("mnuRTF"));
        QAction* copyLink = menu->findChild<QAction*>(QStringLiteral("mnuRTFCopyLink"));
        QVERIFY(copyLink && copyLink->isEnabled());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("mnuAddToAB"))->isVisible());
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("mnuRTFCopy"))->isEnabled());
        copyLink->trigger();
        // The copied text is the whole href, "mailto:" included.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("mailto:ann@example.org?subject=Hi"));
        menu->close();
        QTRY_VERIFY(!view.shownMenu());

        // A web link gets the engine's menu, with copy link but none of the navigation, reload or
        // download actions.
        rightClick(view, QPoint(20, 70));
        QTRY_VERIFY(view.shownMenu());
        menu = view.shownMenu();
        QVERIFY(menu->objectName() != QStringLiteral("mnuRTF"));
        const QWebEnginePage* page = view.browser()->page();
        QVERIFY(menu->actions().contains(page->action(QWebEnginePage::CopyLinkToClipboard)));
        for (const auto navigation :
             {QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInThisWindow,
              QWebEnginePage::Back, QWebEnginePage::Reload, QWebEnginePage::DownloadLinkToDisk})
            QVERIFY(!menu->actions().contains(page->action(navigation)));
        menu->close();
        QTRY_VERIFY(!view.shownMenu());

        // The empty area below the links brings up no menu at all.
        rightClick(view, QPoint(20, 300));
        QTest::qWait(500);
        QVERIFY(!view.shownMenu());
    }

    void utf8TextShowsInEveryScript() {
        HtmlMessageView view;
        const QString text = QStringLiteral("Grüße Привет Γειά 你好 שלום 😀");
        // The meta tag claims iso-8859-1 while the page holds UTF-8; the plain text read back must
        // match exactly, emoji included.
        show(view,
             QStringLiteral("<html><head><meta charset=iso-8859-1></head><body>%1</body></html>")
                 .arg(text),
             "", false);
        QString shown;
        // toPlainText answers later on the event loop, so QTRY polls until the callback has filled
        // shown.
        view.browser()->page()->toPlainText([&](const QString& plain) { shown = plain; });
        QTRY_COMPARE(shown.trimmed(), text);
    }

    void keysAndDropsGoToTheHandlers() {
        HtmlMessageView view;
        show(view, QStringLiteral("<p>text</p>"), "", false);
        QWidget* input = view.browser()->focusProxy();
        QVERIFY(input);
        QList<int> keys;
        // The handler returns true only for Down; keyClick sends a press and a release, and only
        // the press is recorded, so the list holds one key.
        view.setKeyHandler([&](QKeyEvent* key) {
            if (key->type() == QEvent::KeyPress) keys << key->key();
            return key->key() == Qt::Key_Down;
        });
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(keys, QList<int>{Qt::Key_Down});

        QMimeData data;
        const QString file = QString::fromStdString(home_->file("dropped.txt"));
        data.setUrls({QUrl::fromLocalFile(file)});
        // As the desktop delivers a drop: the drag enters first, and only a widget that took
        // the entering drag gets the drop.
        const auto drop = [&] {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(input, &enter);
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(input, &event);
            return enter.isAccepted() && event.isAccepted();
        };
        // With no drop handler set, the drop is refused.
        QVERIFY(!drop());
        std::vector<std::string> dropped;
        view.setDropHandler(
            [&](const std::vector<std::string>& files, const std::string&) { dropped = files; });
        QVERIFY(drop());
        QCOMPARE(dropped, std::vector<std::string>{file.toStdString()});
        QTest::qWait(300);
        // Taking the drop did not navigate the view to the dropped file.
        QCOMPARE(view.browser()->url(), pageUrl(view));
    }

  private:
    // WriteHTMLPage writes the HTML to a page file and returns its path, which showPage loads.
    std::string writePage(const QString& html) { return WriteHTMLPage(html.toStdString()); }

    void show(HtmlMessageView& view, const QString& html, const std::string& sender, bool scripts) {
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
        // The three fields are the page path, the sender and whether scripts may run.
        view.showPage({writePage(html), sender, scripts});
        QVERIFY(loaded.wait(10000));
    }

    static QUrl pageUrl(const HtmlMessageView& view) {
        return QUrl::fromLocalFile(QString::fromStdString(view.shownPage().path));
    }

    static void click(HtmlMessageView& view, QPoint pos) {
        QTest::mouseClick(view.browser()->focusProxy(), Qt::LeftButton, {}, pos);
    }

    // A right-button press and release on the input widget, as a real right click sends them,
    // which asks for the context menu.
    static void rightClick(HtmlMessageView& view, QPoint pos) {
        QWidget* input = view.browser()->focusProxy();
        QTest::mousePress(input, Qt::RightButton, {}, pos);
        QTest::mouseRelease(input, Qt::RightButton, {}, pos);
    }

    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
    std::unique_ptr<test::HttpListener> server_;
};

QTEST_MAIN(HtmlMessageViewTest)
#include "html_message_view_test.moc"
