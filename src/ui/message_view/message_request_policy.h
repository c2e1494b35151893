// What a shown message may load and where its links lead. A message page loads only its own
// files (the page and its inline pictures, temporary files in the data folder) and "data:"
// addresses; nothing reaches the network until the reader asks for the remote pictures, and
// then only the pictures the page shows with <img>. Navigation away from the page is always
// cancelled: a click on a mail link writes a message, a click on a web link goes to the
// desktop's browser.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <string>

namespace orv::ui {

// The files and remote pictures of the shown message.
struct MessageResources {
    QString pageFile;              // absolute path of the page
    QString dataFolder;            // absolute path of the data folder, without a trailing "/"
    QSet<QString> remotePictures;  // the remote sources of the page's <img> elements
    bool remotePicturesAllowed = false;
};

// The remote (http, https) addresses among the current sources of the page's <img> elements,
// as the browser parsed the page: an address that stands in a comment, a text area or a
// script is no picture of the page.
QSet<QString> RemotePictureUrls(const QStringList& imageSources);

// True for a local file that belongs to a shown message: a temporary file ("~OV...") right
// in the data folder.
bool IsMessageOwnFile(const QUrl& url, const QString& dataFolder);

// True when the page of the shown message may make this request.
bool AllowMessageRequest(const QUrl& url, QWebEngineUrlRequestInfo::ResourceType type,
                         const MessageResources& resources);

// What becomes of a navigation of the message view.
enum class NavigationAction {
    Load,     // the message page itself (or a place in it)
    Cancel,   // cancelled without anything else happening
    Compose,  // cancelled; a new message to target
    Open,     // cancelled; target goes to the desktop's browser
};
struct NavigationVerdict {
    NavigationAction action = NavigationAction::Cancel;
    std::string target;
};

// The verdict for a navigation to url. Only a click of the reader on a link in the main
// frame leads anywhere; redirects, scripts, forms and frames are cancelled quietly.
NavigationVerdict DecideNavigation(const QUrl& url, bool readerClick, bool isMainFrame,
                                   const QString& pageFile);

// The address of a mail link ("mailto:" removed, or a relative "name@host" reference),
// or "" when the url is no mail link.
std::string MailLinkAddress(const QUrl& url);

// The senders whose remote pictures show at once (the setting "RemotePicturesSenders").
bool RemotePicturesAlwaysFor(const std::string& sender);
void AlwaysShowRemotePicturesFor(const std::string& sender);

// Blocks every request that AllowMessageRequest does not allow.
class MessageRequestInterceptor : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void setResources(MessageResources resources) { resources_ = std::move(resources); }
    const MessageResources& resources() const { return resources_; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  private:
    MessageResources resources_;
};

}  // namespace orv::ui
