// A private Dovecot POP3 server on 127.0.0.1 for the tests of the receive session, started
// through tools/mailservers/dovecot.sh in a temporary folder and stopped again when the
// object goes. Mailboxes are filled by writing Maildir files directly.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orv::test {

struct DovecotOptions {
    // PEM files of the server's certificate and key; empty: a self-signed certificate.
    std::string certificateFile;
    std::string keyFile;
    bool tls = true;  // false: no POP3S port, and STLS is refused
    std::vector<std::pair<std::string, std::string>> users = {{"alice", "secret"}};
    // An RFC 7662 introspection URL: OAUTHBEARER and XOAUTH2 are offered too, their tokens
    // checked there.
    std::string oauth2Introspect;
};

class DovecotServer {
  public:
    // Starts the server; throws std::runtime_error (with the script's output) when it fails.
    explicit DovecotServer(const DovecotOptions& options = {});
    ~DovecotServer();
    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    // Whether Dovecot is installed, so tests can skip without it.
    static bool Available();

    std::uint16_t pop3Port() const { return pop3Port_; }
    std::uint16_t pop3sPort() const { return pop3sPort_; }
    const std::string& folder() const { return folder_; }

    // Adds the messages (CR LF line ends, as the server will send them) to the user's mailbox.
    void fill(const std::string& user, const std::vector<std::string>& messages);
    // Removes every message of the user's mailbox.
    void empty(const std::string& user);
    // The messages in the user's mailbox, in no particular order.
    std::vector<std::string> mailbox(const std::string& user) const;
    // The server's log so far.
    std::string log() const;

  private:
    std::string maildir(const std::string& user) const;

    std::string folder_;
    std::uint16_t pop3Port_ = 0;
    std::uint16_t pop3sPort_ = 0;
    int filled_ = 0;  // for unique Maildir file names
};

}  // namespace orv::test
