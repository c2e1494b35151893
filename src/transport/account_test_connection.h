// The account window's "Test": with the values as entered, connect to the POP3 server and log
// in and out, then connect to the SMTP server, greet it and authenticate when the account asks
// for it, and offer the account's sender to the SMTP server (MAIL FROM, taken back with RSET),
// since a server that wants a login or dislikes the sender says so only there. Nothing is
// fetched or sent. Each server's outcome is told in plain words: what worked, and what failed
// (the host is unknown, nothing answers on the port, the certificate is not trusted, the login
// was refused, the server wants a login that is switched off).
#pragma once

#include <string>

#include "core/accounts/accounts.h"
#include "transport/channel/cancel_token.h"

namespace orv::transport {

// What went wrong with one server, so callers and tests need not read the words.
enum class TestFailure {
    None,
    NoSuchHost,
    ClosedPort,
    Certificate,
    LoginRefused,
    NoLogin,
    LoginRequired,  // SMTP Auth is off, and the server wants a login before it takes mail
    SenderRefused,
    Other
};

struct ServerTest {
    TestFailure failure = TestFailure::None;
    std::string text;  // one sentence for the user
    bool ok() const { return failure == TestFailure::None; }
};

struct AccountTest {
    ServerTest pop3;
    ServerTest smtp;
    // Both sentences, one per line.
    std::string Report() const;
};

// Sorts a session's error text of a server into a failure and its sentence ("POP3" or "SMTP"
// names the server).
ServerTest DescribeFailure(const std::string& server, const std::string& host, std::uint16_t port,
                           const std::string& sessionText);

AccountTest TestAccountConnection(const Account& account, channel::CancelToken& cancel);

}  // namespace orv::transport
