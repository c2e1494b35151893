// The decisions behind the message view's safety: which sources of the page's <img> elements
// count as its remote pictures, which requests a message page may make, and where a navigation
// leads.
#include "ui/message_view/message_request_policy.h"

#include <QtTest>

using namespace orv::ui;
using Type = QWebEngineUrlRequestInfo::ResourceType;

// Declared so NavigationAction can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(NavigationAction)

class MessageRequestPolicyTest : public QObject {
    Q_OBJECT

  private slots:
    void remotePicturesAreTheRemoteImageSources() {
        // Scheme and host are lowercased, the default port 80 is dropped, "dir/.." is resolved and
        // the fragment removed; a raw space and its %20 form become one entry; the file:, data:
        // and empty sources are dropped, so eight sources give four entries.
        const QSet<QString> found = RemotePictureUrls(
            {"HTTP://Example.ORG:80/a.gif", "http://x.org/b?c=1&d=2", "https://x.org/c%20d.png",
             "https://x.org/c d.png", "file:///etc/passwd", "data:image/gif;base64,R0lG",
             "http://x.org/dir/../e.gif#part", ""});
        const QSet<QString> expected{
            QStringLiteral("http://example.org/a.gif"), QStringLiteral("http://x.org/b?c=1&d=2"),
            QStringLiteral("https://x.org/c%20d.png"), QStringLiteral("http://x.org/e.gif")};
        QCOMPARE(found, expected);
    }

    void requestsOfAMessagePage() {
        // The main-frame page file may load. Images may come from data: or from files directly in
        // the data folder whose names start with ~OV_ in any case, but not from other files there,
        // a subfolder or a path with "..". Remote pictures load only once allowed, only as images
        // and only if listed.
        MessageResources resources;
        resources.dataFolder = QStringLiteral("/home/u/data");
        resources.pageFile = QStringLiteral("/home/u/data/~OV_1.html");
        resources.remotePictures = {QStringLiteral("http://x.org/a.gif")};
        const auto allowed = [&](const char* url, Type type) {
            return AllowMessageRequest(QUrl(QString::fromLatin1(url)), type, resources);
        };
        const Type image = QWebEngineUrlRequestInfo::ResourceTypeImage;
        QVERIFY(allowed("file:///home/u/data/~OV_1.html",
                        QWebEngineUrlRequestInfo::ResourceTypeMainFrame));
        QVERIFY(allowed("file:///home/u/data/~ov_2.gif", image));
        QVERIFY(allowed("data:image/png;base64,AAAA", image));
        QVERIFY(!allowed("file:///home/u/data/settings.ini", image));
        QVERIFY(!allowed("file:///home/u/data/sub/~OV_3.gif", image));
        QVERIFY(!allowed("file:///home/u/data/../~OV_4.gif", image));
        QVERIFY(!allowed("http://x.org/a.gif", image));
        resources.remotePicturesAllowed = true;
        QVERIFY(allowed("http://x.org/a.gif", image));
        QVERIFY(!allowed("http://x.org/a.gif", QWebEngineUrlRequestInfo::ResourceTypeXhr));
        QVERIFY(!allowed("http://x.org/other.gif", image));
    }

    void navigations_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("readerClick");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<NavigationAction>("action");
        QTest::addColumn<QString>("target");
        // The columns are: the address, whether the reader clicked, whether it is the main frame,
        // the expected action and its target.
        const auto row = [](const char* name, const char* url, bool click, bool main,
                            NavigationAction action, const char* target) {
            QTest::newRow(name) << QString::fromLatin1(url) << click << main << action
                                << QString::fromLatin1(target);
        };
        row("the page", "file:///d/~OV_1.html", false, true, NavigationAction::Load, "");
        row("a place in it", "file:///d/~OV_1.html#top", true, true, NavigationAction::Load, "");
        row("mail link", "MAILTO:a@b.org?subject=x", true, true, NavigationAction::Compose,
            "a@b.org?subject=x");
        // The bare address resolves against the page's folder, and the last part of the path
        // becomes the address to write to.
        row("relative address", "file:///d/c@d.org", true, true, NavigationAction::Compose,
            "c@d.org");
        row("web link", "https://x.org/p", true, true, NavigationAction::Open, "https://x.org/p");
        // The same web address is opened only on a reader's click in the main frame; without the
        // click, or in a frame, it is cancelled.
        row("script or refresh", "https://x.org/p", false, true, NavigationAction::Cancel, "");
        row("frame", "https://x.org/p", true, false, NavigationAction::Cancel, "");
        row("other local file", "file:///etc/passwd", true, true, NavigationAction::Cancel, "");
        row("script address", "javascript:alert(1)", true, true, NavigationAction::Cancel, "");
        row("user in a web address", "http://u@x.org/", true, true, NavigationAction::Open,
            "http://u@x.org/");
    }
    void navigations() {
        QFETCH(QString, url);
        QFETCH(bool, readerClick);
        QFETCH(bool, mainFrame);
        QFETCH(NavigationAction, action);
        QFETCH(QString, target);
        // Decided against the page file /d/~OV_1.html, so any other local file is cancelled.
        const NavigationVerdict verdict =
            DecideNavigation(QUrl(url), readerClick, mainFrame, QStringLiteral("/d/~OV_1.html"));
        QCOMPARE(verdict.action, action);
        QCOMPARE(QString::fromStdString(verdict.target), target);
    }
};

// QTEST_GUILESS_MAIN: the policy is pure functions, with no widgets or web view to set up.
QTEST_GUILESS_MAIN(MessageRequestPolicyTest)
#include "message_request_policy_test.moc"
