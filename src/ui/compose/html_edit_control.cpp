#include "ui/compose/html_edit_control.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <memory>
#include <utility>

#include "core/paths.h"
#include "ui/desktop/qt_text.h"
#include "ui/desktop/web_engine_start.h"

namespace orv::ui {

namespace {

constexpr int kScriptTimeoutMs = 10000;
constexpr int kLoadTimeoutMs = 30000;
const QString kMessagePrefix = QStringLiteral("\x01orv-edit:");

// The control's own script: makes the body editable, reports display changes and keys, and
// offers the status queries (with a mixed state for the value commands, which the browser
// does not report).
const char kEditorScript[] = R"JS(
(function () {
  var report = function (what) { console.log('\x01orv-edit:' + what); };
  var makeEditable = function () {
    if (document.body) document.body.contentEditable = 'true';
  };
  makeEditable();
  document.addEventListener('selectionchange', function () { report('display'); });
  document.addEventListener('input', function () { report('display'); });
  document.addEventListener('keydown', function (e) {
    if (e.keyCode === 117) e.preventDefault();
    report('key:' + e.keyCode);
  }, true);
  var styleOf = {
    fontName: function (s) { return s.fontFamily; },
    fontSize: function (s) { return s.fontSize; },
    foreColor: function (s) { return s.color; }
  };
  var selectedStyles = function (command) {
    var sel = window.getSelection();
    var seen = {};
    var count = 0;
    if (!sel || sel.rangeCount === 0 || sel.isCollapsed) return 1;
    var range = sel.getRangeAt(0);
    var walker = document.createTreeWalker(range.commonAncestorContainer, NodeFilter.SHOW_TEXT);
    var node = walker.currentNode.nodeType === 3 ? walker.currentNode : walker.nextNode();
    for (; node; node = walker.nextNode()) {
      if (!range.intersectsNode(node) || node.nodeValue.trim() === '') continue;
      var value = styleOf[command](window.getComputedStyle(node.parentElement));
      if (!seen[value]) { seen[value] = true; count++; }
    }
    return count;
  };
  window.orvStatus = function (command) {
    if (!document.queryCommandEnabled(command)) return 1;
    if (styleOf[command]) return selectedStyles(command) > 1 ? 11 : 3;
    if (document.queryCommandIndeterm(command)) return 11;
    return document.queryCommandState(command) ? 7 : 3;
  };
  window.orvSource = function () {
    var copy = document.documentElement.cloneNode(true);
    var body = copy.querySelector('body');
    if (body) body.removeAttribute('contenteditable');
    return copy.outerHTML;
  };
})();
)JS";

// The edited document reaches no network; of the local files it reads only those the editor
// may read.
class EditRequestFilter : public QWebEngineUrlRequestInterceptor {
  public:
    EditRequestFilter(std::shared_ptr<const EditorFiles> files, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), files_(std::move(files)) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (url.scheme() == QLatin1String("data")) return;
        if (url.isLocalFile() && files_->mayRead(ToPath(url.toLocalFile()))) return;
        info.block(true);
    }

  private:
    std::shared_ptr<const EditorFiles> files_;
};

// The page loads only the documents the control gives it: links, refreshes, scripts, forms
// and frames go nowhere.
class EditPage : public QWebEnginePage {
  public:
    EditPage(QWidget* parent, std::function<void(const QString&)> onMessage)
        : QWebEnginePage(parent), onMessage_(std::move(onMessage)) {
        connect(this, &QWebEnginePage::loadFinished, this, [this] { documentExpected_ = false; });
    }
    void expectDocument() { documentExpected_ = true; }

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        if (message.startsWith(kMessagePrefix)) onMessage_(message.mid(kMessagePrefix.size()));
    }
    bool acceptNavigationRequest(const QUrl&, NavigationType, bool isMainFrame) override {
        return isMainFrame && std::exchange(documentExpected_, false);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

  private:
    std::function<void(const QString&)> onMessage_;
    bool documentExpected_ = false;
};

QString JsString(const std::string& text) {
    const QByteArray json =
        QJsonDocument::fromVariant(QVariantList{FromUtf8(text)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

}  // namespace

// The engine gets its start-up switches before the control's first page.
QWidget* StartedEngineParent(QWidget* parent) {
    StartWebEngine();
    return parent;
}

HtmlEditControl::HtmlEditControl(QWidget* parent) : QWebEngineView(StartedEngineParent(parent)) {
    setObjectName(QStringLiteral("htmlText"));
    files_->dataFolder = DataFolder();
    auto* page = new EditPage(this, [this](const QString& message) { scriptMessage(message); });
    page->setUrlRequestInterceptor(new EditRequestFilter(files_, page));
    QWebEngineSettings* settings = page->settings();
    for (const auto attribute :
         {QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::PluginsEnabled,
          QWebEngineSettings::LocalContentCanAccessRemoteUrls,
          QWebEngineSettings::NavigateOnDropEnabled, QWebEngineSettings::HyperlinkAuditingEnabled,
          QWebEngineSettings::DnsPrefetchEnabled, QWebEngineSettings::AutoLoadIconsForPage})
        settings->setAttribute(attribute, false);
    QWebEngineScript script;
    script.setName(QStringLiteral("orv-editor"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setSourceCode(QString::fromLatin1(kEditorScript));
    page->scripts().insert(script);
    setPage(page);
    page->setBackgroundColor(Qt::black);
}

void HtmlEditControl::loadDocument(const std::string& html, const std::string& baseFolder) {
    baseFolder_ = baseFolder;
    files_->stationeryFolder = baseFolder;
    QEventLoop loop;
    const auto connection = connect(this, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kLoadTimeoutMs, &loop, &QEventLoop::quit);
    const QString folder = FromPath(baseFolder.empty() ? "/" : baseFolder);
    static_cast<EditPage*>(page())->expectDocument();
    setHtml(FromUtf8(EditableHTML(html, baseFolder, *files_)),
            QUrl::fromLocalFile(folder.endsWith('/') ? folder : folder + '/'));
    loop.exec();
    disconnect(connection);
}

std::string HtmlEditControl::documentHTML() {
    return ToUtf8(runScript(QStringLiteral("orvSource()")).toString());
}

void HtmlEditControl::setDocumentHTML(const std::string& html) {
    loadDocument(html, baseFolder_);
}

void HtmlEditControl::execCommand(const std::string& command, const std::string& value) {
    runScript(QStringLiteral("document.execCommand(%1, false, %2)")
                  .arg(JsString(command), JsString(value)));
    // A command changes the format without moving the selection, which the document does not
    // always report: the buttons follow it at once all the same.
    scriptMessage(QStringLiteral("display"));
}

int HtmlEditControl::queryStatus(const std::string& command) {
    return runScript(QStringLiteral("orvStatus(%1)").arg(JsString(command))).toInt();
}

std::string HtmlEditControl::queryValue(const std::string& command) {
    return ToUtf8(runScript(QStringLiteral("document.queryCommandValue(%1)").arg(JsString(command)))
                      .toString());
}

void HtmlEditControl::insertHTML(const std::string& html) {
    execCommand("insertHTML", html);
}

void HtmlEditControl::typeText(const std::string& text) {
    execCommand("insertText", text);
}

bool HtmlEditControl::selectContents(const std::string& selector) {
    return runScript(QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return "
                                    "false;var r=document.createRange();r.selectNodeContents(e);"
                                    "var s=getSelection();s.removeAllRanges();s.addRange(r);"
                                    "return true;})()")
                         .arg(JsString(selector)))
        .toBool();
}

// Runs a script in the control's world and waits for its result: the editing window asks its
// questions one after another, as it did of the editing control.
QVariant HtmlEditControl::runScript(const QString& script) {
    // The answer may come after a timeout has ended the wait: it then lands in the shared
    // state, never in a finished stack frame.
    struct Answer {
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [answer](const QVariant& value) {
                              answer->value = value;
                              if (answer->loop) answer->loop->quit();
                          });
    QTimer::singleShot(kScriptTimeoutMs, &loop, &QEventLoop::quit);
    ++waitingScripts_;
    loop.exec();
    if (--waitingScripts_ == 0) {
        for (const QString& message : std::exchange(heldMessages_, {}))
            QMetaObject::invokeMethod(
                this, [this, message] { deliverMessage(message); }, Qt::QueuedConnection);
    }
    return answer->value;
}

// Messages of the document arrive inside the browser's own dispatch, where no nested wait may
// run: they are handled after it has returned, and a burst of display changes counts once.
void HtmlEditControl::scriptMessage(const QString& message) {
    if (message == QLatin1String("display")) {
        if (std::exchange(displayChangePending_, true)) return;
    } else if (!message.startsWith(QLatin1String("key:"))) {
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, message] { deliverMessage(message); }, Qt::QueuedConnection);
}

// While a script's answer is awaited the message waits as well: its handlers ask scripts of
// their own, and a wait inside that wait gets no answer until its time is up.
void HtmlEditControl::deliverMessage(const QString& message) {
    if (waitingScripts_ > 0) {
        heldMessages_.push_back(message);
        return;
    }
    if (message == QLatin1String("display")) {
        displayChangePending_ = false;
        emit displayChanged();
    } else {
        emit keyPressed(message.mid(4).toInt());
    }
}

}  // namespace orv::ui
