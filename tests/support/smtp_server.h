// The local SMTP server of tools/mailservers/smtp_server.py (aiosmtpd), started by a test on a
// free port of 127.0.0.1 in the test's folder and stopped when the object goes. What arrived is
// read back from its files: the messages per recipient and every command line it received.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/server_process.h"

namespace orv::test {

struct SmtpServerOptions {
    enum class Security { Plain, StartTls, Tls };
    Security security = Security::Plain;
    std::string certificateFile;  // PEM, for StartTls and Tls
    std::string keyFile;
    // Login names (also the mailboxes that accept mail) and their passwords.
    std::vector<std::pair<std::string, std::string>> users;
    bool authRequired = false;
    std::string authMechanisms = "LOGIN,PLAIN";  // what the server offers
    bool refuseStartTls = false;
    // Cut the connection at the end of a message: "at-dot" before any reply (nothing stored),
    // "after-accept" right after the positive reply.
    std::string drop = "none";
    // An RFC 7662 introspection URL: OAUTHBEARER and XOAUTH2 are offered too (when listed in
    // authMechanisms) and their tokens checked there.
    std::string oauth2Introspect;
};

class SmtpServer {
  public:
    // Whether the server can run here (python3 with aiosmtpd).
    static bool Available();

    // Starts the server with folder as its data folder (created when missing) and waits until
    // it listens; throws std::runtime_error when it does not start.
    SmtpServer(const std::string& folder, const SmtpServerOptions& options);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    std::uint16_t port() const;
    // The messages stored for the user, oldest first, byte for byte.
    std::vector<std::string> messages(const std::string& user) const;
    // The command lines the server received, in order (AUTH data masked).
    std::vector<std::string> commands() const;

  private:
    std::string folder_;
    std::unique_ptr<ServerProcess> process_;
};

}  // namespace orv::test
