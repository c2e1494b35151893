// The HTTP(S) server of tests/support/http_test_server.py, started by a test on a free port of
// 127.0.0.1 in the test's folder: redirect chains, bodies with and without length, a slow and
// a large answer, an echo of the request, and the files the test puts in its folder. Every
// request line it received is read back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/server_process.h"

namespace orv::test {

class HttpTestServer {
  public:
    // Plain HTTP, or HTTPS with the PEM certificate and key given.
    explicit HttpTestServer(const std::string& folder, const std::string& certificateFile = "",
                            const std::string& keyFile = "");

    std::uint16_t port() const { return process_->port(); }
    // "127.0.0.1:port"
    std::string hostPort() const;
    // The scheme, host and port, followed by path ("/hop/3").
    std::string url(const std::string& path) const;
    // Served at "/" + name ("folder/file.txt" makes the folder).
    void putFile(const std::string& name, const std::string& bytes) const;
    // "GET /path HTTP/1.1", one a request, in order.
    std::vector<std::string> requests() const;

  private:
    std::string folder_;
    std::string scheme_;
    std::unique_ptr<ServerProcess> process_;
};

}  // namespace orv::test
