// The OAuth2 authorization server of tools/mailservers/oauth2_server.py, started by a test on a
// free port of 127.0.0.1 in the test's folder, and a recording browser that signs in through
// it: the address the program opens is recorded, then followed (authorize approves at once and
// redirects to the program's loopback port) on a thread of its own, as a browser would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/server_process.h"

namespace orv::test {

struct OAuth2ServerOptions {
    std::string user = "alice";            // the user every token belongs to
    std::int64_t expiresInSeconds = 3600;  // the lifetime of the access tokens
};

class OAuth2Server {
  public:
    OAuth2Server(const std::string& folder, const OAuth2ServerOptions& options = {});

    std::uint16_t port() const { return process_->port(); }
    std::string url(const std::string& path) const;
    // Every refresh token refused from now on (invalid_grant).
    void revokeRefreshTokens() const;
    // Every access token issued so far inactive at the introspection endpoint.
    void expireAccessTokens() const;
    // "GET /authorize", "POST /token refresh_token", ... one a request, in order.
    std::vector<std::string> requests() const;

  private:
    std::string folder_;
    std::unique_ptr<ServerProcess> process_;
};

class RecordingBrowser {
  public:
    RecordingBrowser() = default;
    ~RecordingBrowser();
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    // What the desktop's opener is given: records the address and follows it, redirects too.
    // `stateOverride`, when set, replaces the state value of the redirect before it reaches
    // the loopback port.
    void open(const std::string& address);
    void setStateOverride(const std::string& state) { stateOverride_ = state; }

    const std::vector<std::string>& opened() const { return opened_; }
    // Waits for the browser to finish; the status of its last page (0 when none came).
    long finish();

  private:
    std::vector<std::string> opened_;
    std::thread thread_;
    std::string stateOverride_;
    long lastStatus_ = 0;
};

// The query value of name in an address ("" when missing), percent-decoded.
std::string QueryValueOf(const std::string& address, const std::string& name);

}  // namespace orv::test
