// The HTML view of the message frame: the prepared page of an HTML message in a web view that
// lies where the message text box is, with the remote-pictures bar above it. The page loads
// nothing but its own files; every navigation away from it is cancelled, and a clicked mail
// link writes a new message while a clicked web link goes to the desktop's browser. Scripts
// run only when the settings allow them, and even then reach no server and open no window.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QKeyEvent;
class QMenu;
class QWebEngineProfile;
class QWebEngineView;

namespace orv::ui {

class MessagePage;
class MessageRequestInterceptor;
class RemoteContentBar;

struct ShownHtmlPage {
    std::string path;       // the page file
    std::string sender;     // the sender's address ("" when unknown)
    bool scripts = false;   // the page's scripts may run (while the settings still allow them)
    std::string text = {};  // the message as text, for when no web view can show it
};

class HtmlMessageView : public QWidget {
    Q_OBJECT

  public:
    // Receives the address of a clicked mail link (without "mailto:").
    using MailLinkHandler = std::function<void(const std::string& address)>;
    // Opens a clicked web address in the desktop's browser.
    using LinkOpener = std::function<void(const QUrl& url)>;
    // A key pressed or released in the page; true when it is handled and the page does not
    // get it.
    using KeyHandler = std::function<bool(QKeyEvent* key)>;
    // Files (paths) and text dropped onto the page. Without a handler a drop does nothing.
    using DropHandler =
        std::function<void(const std::vector<std::string>& files, const std::string& text)>;

    explicit HtmlMessageView(QWidget* parent = nullptr);
    ~HtmlMessageView() override;

    void showPage(const ShownHtmlPage& page);
    // Empties the view (no page, no bar).
    void clearPage();
    const ShownHtmlPage& shownPage() const { return page_; }

    QWebEngineView* browser() const { return browser_; }
    RemoteContentBar* remoteBar() const { return bar_; }
    // The context menu shown last while it is open.
    QMenu* shownMenu() const;

    // Loads the remote sources of the page's <img> elements (and nothing else remote). The
    // bar offers them once the page has loaded and shows such pictures.
    void showRemotePictures();
    // The same, and remembers the sender for later messages.
    void alwaysForSender();
    bool remotePicturesShown() const;

    void setMailLinkHandler(MailLinkHandler handler) { mailLinkHandler_ = std::move(handler); }
    void setLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    void setDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }

  signals:
    void pageLoaded(bool ok);
    // The web engine could not show the page: its page process failed to start or ended.
    void engineFailed();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class MessagePage;
    friend class MessageBrowser;

    bool acceptNavigation(const QUrl& url, bool linkClicked, bool isMainFrame);
    void showContextMenu(const QPoint& globalPos);
    QMenu* browserMenu();
    bool filterDrag(QEvent* event);
    void watchInput(QObject* child);
    // Loads url, or reloads the page when url is empty.
    void load(const QUrl& url);
    void collectRemotePictures();
    void allowRemoteUrls(bool allowed);
    void layoutParts();

    QWebEngineView* browser_;
    QWebEngineProfile* profile_;
    MessageRequestInterceptor* interceptor_;
    MessagePage* webPage_;
    RemoteContentBar* bar_;
    QPointer<QMenu> shownMenu_;
    ShownHtmlPage page_;
    QElapsedTimer sinceReaderInput_;
    bool loadExpected_ = false;
    int pageNumber_ = 0;                  // counts the pages shown, for late answers
    bool collectPictures_ = false;        // the next finished load reads the <img> sources
    bool showPicturesWhenKnown_ = false;  // the sender's pictures show at once
    MailLinkHandler mailLinkHandler_;
    LinkOpener linkOpener_;
    KeyHandler keyHandler_;
    DropHandler dropHandler_;
};

}  // namespace orv::ui
