/*
 * Decides what the message page may fetch and where it may go. Requests pass only for data: URLs,
 * for local files that are the page file or "~OV" files in the data folder, and, when allowed, for
 * remote image addresses taken from the page's <img> sources and compared in normalized form.
 * Navigations to the page itself or about:blank load. Any other navigation is cancelled unless the
 * reader clicked in the main frame, in which case it becomes a new mail or an opened link. The
 * senders whose pictures always show are kept as one blank-separated setting.
 */
#include "ui/message_view/message_request_policy.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "display/link_marks.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

bool IsRemoteScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A remote address as the browser asks for it: default port left out, path at least "/".
QString NormalizedRemote(const QUrl& url) {
    QUrl normal = url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
    if ((normal.scheme() == QLatin1String("http") && normal.port() == 80) ||
        (normal.scheme() == QLatin1String("https") && normal.port() == 443))
        normal.setPort(-1);
    if (normal.path().isEmpty()) normal.setPath(QStringLiteral("/"));
    return normal.toString(QUrl::FullyEncoded);
}

}  // namespace

QSet<QString> RemotePictureUrls(const QStringList& imageSources) {
    QSet<QString> urls;
    for (const QString& source : imageSources) {
        const QUrl url(source);
        // Invalid or non-http(s) sources are dropped, and duplicates collapse in the set.
        if (url.isValid() && IsRemoteScheme(url.scheme())) urls.insert(NormalizedRemote(url));
    }
    return urls;
}

bool IsMessageOwnFile(const QUrl& url, const QString& dataFolder) {
    if (!url.isLocalFile()) return false;
    const QFileInfo file(QDir::cleanPath(url.toLocalFile()));
    // The file must sit directly in the data folder and its name must start with "~OV" in any
    // case. Both sides are cleaned, so "dir/./" and "dir" match.
    return QDir::cleanPath(file.path()) == QDir::cleanPath(dataFolder) &&
           file.fileName().startsWith(QLatin1String("~OV"), Qt::CaseInsensitive);
}

bool AllowMessageRequest(const QUrl& url, QWebEngineUrlRequestInfo::ResourceType type,
                         const MessageResources& resources) {
    if (url.scheme() == QLatin1String("data")) return true;
    if (url.isLocalFile())
        return IsMessageOwnFile(url, resources.dataFolder) ||
               QDir::cleanPath(url.toLocalFile()) == resources.pageFile;
    // All three conditions must hold. A stylesheet or script from a listed picture address is
    // still blocked, because it is not an image request.
    return resources.remotePicturesAllowed && type == QWebEngineUrlRequestInfo::ResourceTypeImage &&
           IsRemoteScheme(url.scheme()) && resources.remotePictures.contains(NormalizedRemote(url));
}

std::string MailLinkAddress(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return ToUtf8(url.toString().mid(7));
    if (url.isLocalFile()) {
        const QString name = QFileInfo(url.toLocalFile()).fileName();
        // A local file whose name holds '@' counts as an address.
        return name.contains(QLatin1Char('@')) ? ToUtf8(name) : std::string();
    }
    const std::string text = ToUtf8(url.toString());
    return IsMailLink(text) ? text : std::string();
}

NavigationVerdict DecideNavigation(const QUrl& url, bool readerClick, bool isMainFrame,
                                   const QString& pageFile) {
    // The page file and about:blank load before the click test, so the page's own load is never
    // cancelled.
    if (url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == pageFile)
        return {NavigationAction::Load, {}};
    if (url == QUrl(QStringLiteral("about:blank"))) return {NavigationAction::Load, {}};
    // Navigations not clicked by the reader, or made in a sub-frame, never compose or open
    // anything.
    if (!readerClick || !isMainFrame) return {NavigationAction::Cancel, {}};
    const std::string mail = MailLinkAddress(url);
    if (!mail.empty()) return {NavigationAction::Compose, mail};
    const LinkAction action = ClickedLink(ToUtf8(url.toString(QUrl::FullyEncoded)));
    if (action.kind == LinkKind::Open) return {NavigationAction::Open, action.target};
    return {NavigationAction::Cancel, {}};
}

namespace {

std::vector<std::string> RemotePicturesSenders() {
    std::vector<std::string> senders;
    const std::string list = ReadSetting(setting::kRemotePicturesSenders);
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t end = list.find(' ', pos);
        if (end == std::string::npos) end = list.size();
        // Empty pieces from repeated blanks are skipped; "a  b" gives {"a", "b"}.
        if (end > pos) senders.push_back(list.substr(pos, end - pos));
        pos = end + 1;
    }
    return senders;
}

}  // namespace

bool RemotePicturesAlwaysFor(const std::string& sender) {
    const std::string address = LCase(Trim(sender));
    // A blank sender never matches, even when the list has empty entries.
    if (address.empty()) return false;
    const std::vector<std::string> senders = RemotePicturesSenders();
    return std::find(senders.begin(), senders.end(), address) != senders.end();
}

void AlwaysShowRemotePicturesFor(const std::string& sender) {
    const std::string address = LCase(Trim(sender));
    // A blank would split the address; such a sender is not remembered.
    if (address.empty() || address.find(' ') != std::string::npos) return;
    // Already listed, so nothing is added and the list holds no duplicates.
    if (RemotePicturesAlwaysFor(address)) return;
    const std::string list = ReadSetting(setting::kRemotePicturesSenders);
    WriteSetting(setting::kRemotePicturesSenders, list.empty() ? address : list + " " + address);
}

void MessageRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // Every request that AllowMessageRequest refuses is blocked, judged against the resources held
    // at that moment.
    if (!AllowMessageRequest(info.requestUrl(), info.resourceType(), resources_)) info.block(true);
}

}  // namespace orv::ui
