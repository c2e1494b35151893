/*
 * Builds the program's standard GET, with its User-Agent, the proxy from the settings and the
 * cancel token, and runs it through FetchHttp. GetHTTPFile turns the response into a status text
 * and a CR LF body.
 */
#include "transport/http/get_http_file.h"

#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_version.h"
#include "core/settings/setting_catalogue.h"
#include "core/system_info.h"

namespace orv::http {

namespace {

constexpr char kDefaultProxyPort[] = "8080";

// The host without a ":" + port.
std::string HostName(const std::string& host) {
    // With no ":" the whole host is kept: "example.org:8080" gives "example.org".
    return host.substr(0, host.find(':'));
}

}  // namespace

std::string ProxyFromSettings() {
    const std::string server = Trim(ReadSetting(setting::kProxyServer));
    // The proxy is used only when it is switched on and a server is named.
    if (!ReadSetting(setting::kUseProxyServer) || server.empty()) return "";
    return server.find(':') == std::string::npos ? server + ":" + kDefaultProxyPort : server;
}

std::string ProgramUserAgent(const std::string& addInfo) {
    const std::string info = addInfo.empty() ? "Linux " + ReadSystemInfo().version : addInfo;
    return UCase(ExecutableName()) + "/" + ProgramVersionText() + " (" + info + ")";
}

HttpRequest ProgramFileRequest(const std::string& url, const std::string& addInfo,
                               const channel::CancelToken* cancel) {
    HttpRequest request;
    request.url = url;
    request.headers = {"User-Agent: " + ProgramUserAgent(addInfo)};
    request.proxy = ProxyFromSettings();
    request.cancel = cancel;
    return request;
}

std::string WithCrLfLines(std::string body) {
    if (body.find("\r\n") != std::string::npos) return body;
    // Only an all-LF body is converted: "a\nb" becomes "a\r\nb", while "a\r\nb\nc" is left as it
    // is.
    return ReplaceChars(body, "\n", "\r\n");
}

std::string GetHTTPFile(const std::string& host, const std::string& file, std::string& content,
                        const std::string& addInfo, const channel::CancelToken* cancel) {
    HttpRequest request = ProgramFileRequest("http://" + host + "/" + file, addInfo, cancel);
    request.headers.push_back("Host: " + HostName(host));
    const HttpResponse response = FetchHttp(request);
    // An HTTP error status such as 404 is no failure here: it comes back as text, together with
    // its body.
    if (!response.ok()) {
        // A cancel arrives here as FetchHttp's kUserCanceled error text.
        content = response.error == channel::kUserCanceled ? kNoLine : "";
        return "";
    }
    content = WithCrLfLines(response.body);
    return std::to_string(response.status);
}

}  // namespace orv::http
