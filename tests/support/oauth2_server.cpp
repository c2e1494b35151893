/*
 * Runs the Python OAuth2 server as a child process and steers it through marker files in its
 * folder ("revoke", "expire"), reading its "requests.log" back. RecordingBrowser stands in for the
 * desktop browser. open records the address, then on a thread fetches it without following
 * redirects. It then fetches the Location it got, with the state replaced when an override is set,
 * and keeps that last status for finish to return.
 */
#include "support/oauth2_server.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/percent_decode.h"
#include "support/temp_home.h"
#include "transport/http/http_client.h"

namespace orv::test {

namespace {

std::string ScriptPath() {
    return std::string(ORV_SOURCE_DIR) + "/tools/mailservers/oauth2_server.py";
}

void Touch(const std::string& path) {
    std::ofstream(path) << "1\n";
}

// The address with its state value replaced.
std::string WithState(const std::string& address, const std::string& state) {
    // Example: "cb?code=1&state=a&x=2" with "b" gives "cb?code=1&state=b&x=2"; an address without
    // "state=" comes back unchanged.
    const std::size_t at = address.find("state=");
    if (at == std::string::npos) return address;
    const std::size_t end = address.find('&', at);
    return address.substr(0, at) + "state=" + state +
           (end == std::string::npos ? "" : address.substr(end));
}

http::HttpResponse Get(const std::string& url, int maxRedirects) {
    http::HttpRequest request;
    request.url = url;
    request.maxRedirects = maxRedirects;
    // Every call here passes 0 redirects, so each hop is made by hand and its Location can be
    // read.
    request.totalTimeoutMs = 30000;
    return http::FetchHttp(request);
}

}  // namespace

OAuth2Server::OAuth2Server(const std::string& folder, const OAuth2ServerOptions& options)
    : folder_(folder) {
    std::filesystem::create_directories(folder_);
    std::vector<std::string> args = {
        "/usr/bin/python3", ScriptPath(), "--dir",        folder_,
        "--user",           options.user, "--expires-in", std::to_string(options.expiresInSeconds)};
    process_ = std::make_unique<ServerProcess>(args, folder_ + "/oauth2.log", folder_ + "/port",
                                               "the OAuth2 server");
}

std::string OAuth2Server::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

void OAuth2Server::revokeRefreshTokens() const {
    Touch(folder_ + "/revoke");
}

void OAuth2Server::expireAccessTokens() const {
    Touch(folder_ + "/expire");
}

std::vector<std::string> OAuth2Server::requests() const {
    std::vector<std::string> lines;
    std::istringstream text(TempHome::ReadFile(folder_ + "/requests.log"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

RecordingBrowser::~RecordingBrowser() {
    finish();
}

void RecordingBrowser::open(const std::string& address) {
    opened_.push_back(address);
    // Copied before the thread starts, so a setStateOverride after open does not change this
    // sign-in.
    const std::string state = stateOverride_;
    // A second open needs finish first, since assigning over a joinable std::thread calls
    // std::terminate.
    thread_ = std::thread([this, address, state] {
        const http::HttpResponse authorize = Get(address, 0);
        const std::string redirect = authorize.header("Location");
        // Without a Location no status is kept, and finish reports 0.
        if (redirect.empty()) return;
        lastStatus_ = Get(state.empty() ? redirect : WithState(redirect, state), 0).status;
    });
}

long RecordingBrowser::finish() {
    if (thread_.joinable()) thread_.join();
    return lastStatus_;
}

std::string QueryValueOf(const std::string& address, const std::string& name) {
    // Only "?name=" or "&name=" match, so a parameter merely ending in name is skipped; start
    // passes the separator, the name and "=". Example: "cb?code=a%20b&state=s" with "code" gives
    // at 2, start 8, end 13, so "a%20b" decodes to "a b".
    std::size_t at = address.find("?" + name + "=");
    if (at == std::string::npos) at = address.find("&" + name + "=");
    if (at == std::string::npos) return "";
    const std::size_t start = at + name.size() + 2;
    const std::size_t end = address.find('&', start);
    return PercentDecode(address.substr(start, end == std::string::npos ? end : end - start),
                         DoublePercent::NotSpecial);
}

}  // namespace orv::test
