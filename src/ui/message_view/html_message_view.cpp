#include "ui/message_view/html_message_view.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "ui/desktop/qt_text.h"
#include "ui/desktop/web_engine_start.h"
#include "ui/menus/text_menu.h"
#include "ui/message_view/message_request_policy.h"
#include "ui/message_view/remote_content_bar.h"

namespace orv::ui {
namespace {

// A link navigation counts as the reader's click only this soon after a click or key of the
// reader; a script that follows a link on its own reaches nothing.
constexpr qint64 kReaderClickMs = 1500;

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Takes from a page's scripts the ways out that do not pass through the request filter, in
// this frame and in every frame it can reach: a frame made by a script (about:blank, srcdoc)
// is guarded the moment the page can first touch it, before any script of its own. A link or
// form that would run "javascript:" code does nothing.
const char kScriptGuard[] = R"JS(
(function () {
  'use strict';
  var blocked = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel',
                 'RTCIceTransport', 'RTCRtpTransceiver', 'RTCSessionDescription',
                 'RTCIceCandidate', 'WebTransport', 'WebSocket', 'EventSource'];
  var defineProperty = Object.defineProperty;
  var describe = Object.getOwnPropertyDescriptor;
  var ParsedUrl = URL;
  var isScriptUrl = function (address, base) {
    try { return new ParsedUrl(address, base).protocol === 'javascript:'; }
    catch (e) { return false; }
  };
  var refuseScriptLink = function (event) {
    var node = event.target;
    while (node && node.nodeType !== 1) node = node.parentNode;
    var link = node && node.closest ? node.closest('a[href], area[href]') : null;
    if (link && isScriptUrl(link.getAttribute('href'), link.baseURI)) event.preventDefault();
  };
  var refuseScriptForm = function (event) {
    var form = event.target;
    var action = event.submitter && event.submitter.hasAttribute('formaction')
                     ? event.submitter.getAttribute('formaction') : form.getAttribute('action');
    if (action && isScriptUrl(action, form.baseURI)) event.preventDefault();
  };
  var watched = new WeakSet();
  var guard;
  var guardChildren = function (win) {
    try { for (var i = 0; i < win.length; i++) guard(win[i]); } catch (e) {}
  };
  var hookFrameGetter = function (win, type, property) {
    try {
      var proto = win[type] && win[type].prototype;
      var original = proto && describe(proto, property);
      if (!original || !original.get || !original.configurable) return;
      defineProperty(proto, property, { configurable: false, enumerable: original.enumerable,
        get: function () {
          var value = original.get.call(this);
          if (value) guard(property === 'contentDocument' ? value.defaultView : value);
          return value;
        } });
    } catch (e) {}
  };
  guard = function (win) {
    if (!win) return;
    try {
      blocked.forEach(function (name) {
        try {
          defineProperty(win, name, { value: undefined, writable: false, configurable: false });
        } catch (e) {}
      });
      ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement'].forEach(function (type) {
        hookFrameGetter(win, type, 'contentWindow');
        hookFrameGetter(win, type, 'contentDocument');
      });
      win.addEventListener('click', refuseScriptLink, true);
      win.addEventListener('auxclick', refuseScriptLink, true);
      win.addEventListener('submit', refuseScriptForm, true);
      var doc = win.document;
      if (!watched.has(doc)) {
        watched.add(doc);
        // A frame put into the page exists when this event comes, before the script that
        // put it there can reach it by number or name.
        doc.addEventListener('DOMNodeInserted', function () { guardChildren(win); }, true);
      }
      guardChildren(win);
    } catch (e) {}
  };
  guard(window);
})();
)JS";

// The sources of the page's <img> elements as the browser parsed them.
const char kImageSources[] =
    "Array.prototype.map.call(document.images, function (i) { return i.currentSrc || i.src; })";

// The browser's context menu keeps only what copies or selects.
bool IsKeptBrowserAction(QWebEnginePage::WebAction action) {
    switch (action) {
        case QWebEnginePage::Copy:
        case QWebEnginePage::CopyLinkToClipboard:
        case QWebEnginePage::CopyImageToClipboard:
        case QWebEnginePage::CopyImageUrlToClipboard:
        case QWebEnginePage::CopyMediaUrlToClipboard:
        case QWebEnginePage::SelectAll:
            return true;
        default:
            return false;
    }
}

// The page file is the program's own UTF-8 text; a byte order mark makes the browser read it
// as UTF-8 whatever charset its <meta> tags name.
void MarkAsUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return;
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith(kUtf8Bom)) return;
    file.seek(0);
    file.write(QByteArray(kUtf8Bom) + bytes);
}

QString LinkTag(const QUrl& link) {
    return link.isLocalFile() ? FromUtf8(MailLinkAddress(link)) : link.toString();
}

// The reader may switch scripts off at any time; every page load asks again.
bool ScriptsSwitchedOff() {
    return ReadSetting(setting::kNoHTMLScripts);
}

}  // namespace

// The page of the web view: navigation goes through the view's policy, new windows are not
// opened and scripts show no dialogs.
class MessagePage : public QWebEnginePage {
  public:
    MessagePage(QWebEngineProfile* profile, HtmlMessageView* view, QObject* parent)
        : QWebEnginePage(profile, parent), view_(view) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return view_->acceptNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

  private:
    HtmlMessageView* view_;
};

class MessageBrowser : public QWebEngineView {
  public:
    MessageBrowser(HtmlMessageView* view, QWidget* parent) : QWebEngineView(parent), view_(view) {}

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        view_->showContextMenu(event->globalPos());
    }

  private:
    HtmlMessageView* view_;
};

namespace {

// The browser of the view, made after the web engine has its start-up switches.
QWebEngineView* NewBrowser(HtmlMessageView* view) {
    StartWebEngine();
    return new MessageBrowser(view, view);
}

}  // namespace

HtmlMessageView::HtmlMessageView(QWidget* parent)
    : QWidget(parent),
      browser_(NewBrowser(this)),
      // Created after the browser, so that the page (the browser's child) goes first.
      profile_(new QWebEngineProfile(this)),
      interceptor_(new MessageRequestInterceptor(profile_)),
      webPage_(new MessagePage(profile_, this, browser_)),
      bar_(new RemoteContentBar(this)) {
    setObjectName(QStringLiteral("frmHTML"));
    browser_->setObjectName(QStringLiteral("wbMain"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    webPage_->setUrlRequestInterceptor(interceptor_);
    QWebEngineSettings* settings = webPage_->settings();
    for (const auto attribute :
         {QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::JavascriptCanOpenWindows,
          QWebEngineSettings::JavascriptCanAccessClipboard, QWebEngineSettings::JavascriptCanPaste,
          QWebEngineSettings::LocalContentCanAccessRemoteUrls, QWebEngineSettings::PluginsEnabled,
          QWebEngineSettings::PdfViewerEnabled, QWebEngineSettings::HyperlinkAuditingEnabled,
          QWebEngineSettings::DnsPrefetchEnabled, QWebEngineSettings::NavigateOnDropEnabled,
          QWebEngineSettings::AutoLoadIconsForPage, QWebEngineSettings::ScreenCaptureEnabled,
          QWebEngineSettings::FocusOnNavigationEnabled,
          QWebEngineSettings::AllowRunningInsecureContent,
          QWebEngineSettings::AllowWindowActivationFromJavaScript,
          QWebEngineSettings::AllowGeolocationOnInsecureOrigins})
        settings->setAttribute(attribute, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    QWebEngineScript guard;
    guard.setName(QStringLiteral("orv-script-guard"));
    guard.setWorldId(QWebEngineScript::MainWorld);
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setRunsOnSubFrames(true);
    guard.setSourceCode(QString::fromLatin1(kScriptGuard));
    webPage_->scripts().insert(guard);
    browser_->setPage(webPage_);
    webPage_->setBackgroundColor(Qt::black);

    bar_->hide();
    connect(bar_, &RemoteContentBar::showRemotePictures, this,
            &HtmlMessageView::showRemotePictures);
    connect(bar_, &RemoteContentBar::alwaysForSender, this, &HtmlMessageView::alwaysForSender);
    connect(browser_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loadExpected_ = false;
        if (browser_->focusProxy()) watchInput(browser_->focusProxy());
        // Also after a load the page itself broke off (a form it sent, a place it went to):
        // the page shown is still the message.
        if (std::exchange(collectPictures_, false)) collectRemotePictures();
        emit pageLoaded(ok);
    });
    // A web engine that cannot show the page (its page process did not start or ended)
    // leaves the message to be shown as text.
    connect(webPage_, &QWebEnginePage::renderProcessTerminated, this,
            [this] { emit engineFailed(); });
    linkOpener_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Drags reach the view's filter, which hands them to the drop handler and never to the
    // page.
    browser_->setAcceptDrops(true);
    browser_->installEventFilter(this);
    for (QObject* child : browser_->children()) watchInput(child);
}

HtmlMessageView::~HtmlMessageView() {
    // The page must go before its profile.
    delete browser_;
}

void HtmlMessageView::showPage(const ShownHtmlPage& page) {
    page_ = page;
    ++pageNumber_;
    const QString pageFile = QDir::cleanPath(FromPath(page.path));
    MarkAsUtf8(pageFile);
    MessageResources resources;
    resources.pageFile = pageFile;
    resources.dataFolder = QDir::cleanPath(FromPath(DataFolder()));
    interceptor_->setResources(std::move(resources));
    allowRemoteUrls(false);
    showPicturesWhenKnown_ = RemotePicturesAlwaysFor(page.sender);
    collectPictures_ = true;
    bar_->setSenderKnown(!page.sender.empty());
    bar_->hide();
    layoutParts();
    webPage_->history()->clear();
    load(QUrl::fromLocalFile(pageFile));
}

void HtmlMessageView::clearPage() {
    page_ = {};
    ++pageNumber_;
    collectPictures_ = false;
    showPicturesWhenKnown_ = false;
    interceptor_->setResources({});
    bar_->hide();
    layoutParts();
    load(QUrl(QStringLiteral("about:blank")));
}

// Every load reads the scripts setting anew, so a change applies to the next page and to a
// reload of the page shown.
void HtmlMessageView::load(const QUrl& url) {
    webPage_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled,
                                       page_.scripts && !ScriptsSwitchedOff());
    loadExpected_ = true;
    if (url.isEmpty()) {
        webPage_->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    } else {
        webPage_->setUrl(url);
    }
}

// The page's pictures are the <img> elements the browser made of it, read in a world of the
// program's own that the page's scripts cannot change.
void HtmlMessageView::collectRemotePictures() {
    const int number = pageNumber_;
    webPage_->runJavaScript(
        QString::fromLatin1(kImageSources), QWebEngineScript::ApplicationWorld,
        [this, view = QPointer<HtmlMessageView>(this), number](const QVariant& sources) {
            if (!view || number != pageNumber_) return;
            MessageResources resources = interceptor_->resources();
            resources.remotePictures = RemotePictureUrls(sources.toStringList());
            interceptor_->setResources(std::move(resources));
            if (interceptor_->resources().remotePictures.isEmpty()) return;
            if (showPicturesWhenKnown_) return showRemotePictures();
            bar_->show();
            layoutParts();
        });
}

bool HtmlMessageView::remotePicturesShown() const {
    return interceptor_->resources().remotePicturesAllowed;
}

void HtmlMessageView::showRemotePictures() {
    MessageResources resources = interceptor_->resources();
    resources.remotePicturesAllowed = true;
    interceptor_->setResources(std::move(resources));
    allowRemoteUrls(true);
    bar_->hide();
    layoutParts();
    load({});
}

void HtmlMessageView::alwaysForSender() {
    AlwaysShowRemotePicturesFor(page_.sender);
    showRemotePictures();
}

// A page from a local file reaches remote addresses only with this switch; the request
// filter still decides which of them.
void HtmlMessageView::allowRemoteUrls(bool allowed) {
    webPage_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                       allowed);
}

bool HtmlMessageView::acceptNavigation(const QUrl& url, bool linkClicked, bool isMainFrame) {
    const bool readerClick =
        linkClicked && sinceReaderInput_.isValid() && sinceReaderInput_.elapsed() < kReaderClickMs;
    const NavigationVerdict verdict =
        DecideNavigation(url, readerClick, isMainFrame, interceptor_->resources().pageFile);
    switch (verdict.action) {
        case NavigationAction::Load:
            // A place in the page, or a load the program asked for: not a page that reloads
            // itself.
            return loadExpected_ || url.hasFragment();
        case NavigationAction::Compose:
            sinceReaderInput_.invalidate();
            QTimer::singleShot(0, this, [this, address = verdict.target] {
                if (mailLinkHandler_) mailLinkHandler_(address);
            });
            return false;
        case NavigationAction::Open:
            sinceReaderInput_.invalidate();
            QTimer::singleShot(0, this, [this, target = verdict.target] {
                linkOpener_(QUrl::fromEncoded(QByteArray::fromStdString(target)));
            });
            return false;
        case NavigationAction::Cancel:
            break;
    }
    return false;
}

QMenu* HtmlMessageView::shownMenu() const {
    return shownMenu_ && shownMenu_->isVisible() ? shownMenu_.data() : nullptr;
}

void HtmlMessageView::showContextMenu(const QPoint& globalPos) {
    const QWebEngineContextMenuRequest* request = browser_->lastContextMenuRequest();
    if (!request) return;
    const QUrl link = request->linkUrl();
    if (!link.isEmpty() && !MailLinkAddress(link).empty()) {
        TextMenu& menu = SharedTextMenu();
        menu.prepareForHtmlView(browser_, LinkTag(link));
        shownMenu_ = &menu;
        menu.popupAt(globalPos);
        return;
    }
    QMenu* menu = nullptr;
    if (!link.isEmpty() || request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage ||
        !request->selectedText().isEmpty())
        menu = browserMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    shownMenu_ = menu;
    menu->popup(globalPos);
}

QMenu* HtmlMessageView::browserMenu() {
    QMenu* menu = browser_->createStandardContextMenu();
    ApplyMenuTheme(*menu);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        bool kept = false;
        for (int id = 0; id < QWebEnginePage::WebActionCount; ++id) {
            const auto webAction = static_cast<QWebEnginePage::WebAction>(id);
            if (webPage_->action(webAction) == action) kept = IsKeptBrowserAction(webAction);
        }
        if (!kept) menu->removeAction(action);
    }
    // Separators left at the ends or side by side.
    QAction* previous = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && (!previous || previous->isSeparator()))
            menu->removeAction(action);
        else
            previous = action;
    }
    if (previous && previous->isSeparator()) menu->removeAction(previous);
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void HtmlMessageView::watchInput(QObject* child) {
    if (!child->isWidgetType()) return;
    child->removeEventFilter(this);
    child->installEventFilter(this);
}

bool HtmlMessageView::filterDrag(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (!dropHandler_) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (event->type() != QEvent::Drop) return true;
    std::vector<std::string> files;
    for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(ToPath(url.toLocalFile()));
    dropHandler_(files, ToUtf8(drop->mimeData()->text()));
    return true;
}

bool HtmlMessageView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
            if (watched == browser_) watchInput(static_cast<QChildEvent*>(event)->child());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            sinceReaderInput_.start();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            sinceReaderInput_.start();
            if (keyHandler_ && keyHandler_(static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return filterDrag(event);
        case QEvent::DragLeave:
            return true;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void HtmlMessageView::resizeEvent(QResizeEvent*) {
    layoutParts();
}

void HtmlMessageView::layoutParts() {
    const int barHeight = !bar_->isHidden() ? RemoteContentBar::kHeight : 0;
    bar_->setGeometry(0, 0, width(), barHeight);
    browser_->setGeometry(0, barHeight, width(), height() - barHeight);
}

}  // namespace orv::ui
