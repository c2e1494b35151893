/*
 * Runs the account window's connection test. For each server, a name lookup checks the host first.
 * Then a real session runs with the account's values, and its outcome is sorted into a TestFailure
 * and one sentence. The POP3 test logs in and out. The SMTP test runs the normal send session
 * through a probe channel that offers the sender, with a recording host that notes the login
 * outcome from the status texts. Failed session texts go through DescribeFailure and get sign-in
 * advice where the server's words call for it.
 */
#include "transport/account_test_connection.h"

#include <netdb.h>
#include <sys/socket.h>

#include <optional>

#include "core/accounts/sign_in_failure.h"
#include "core/helpers.h"
#include "transport/channel/socket_channel.h"
#include "transport/channel/tls_client.h"
#include "transport/pop3/pop3_session.h"
#include "transport/sender_probe_channel.h"
#include "transport/smtp/smtp_commands.h"
#include "transport/smtp/smtp_replies.h"
#include "transport/smtp/smtp_session.h"

namespace orv::transport {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Place(const std::string& host, std::uint16_t port) {
    return host + " port " + std::to_string(port);
}

std::string SecurityWords(Security security) {
    switch (security) {
        case Security::StartTls:
            return "secured with STARTTLS";
        case Security::Tls:
            return "secured with TLS";
        case Security::Plain:
            break;
    }
    // Reached for Plain and for any value outside the three cases, so the warning is the default.
    return "not secured: the password travels readable";
}

bool HostResolves(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // No service is asked for, only whether the name resolves; the address list is freed at once
    // and only the return code counts.
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found != nullptr) ::freeaddrinfo(found);
    return rc == 0;
}

std::uint16_t Pop3Port(const Account& account) {
    // A port of 0 means unset, and the default follows the security: 995 for POP3 over TLS, 110
    // otherwise.
    if (account.pop3Port != 0) return account.pop3Port;
    return account.pop3Security == Security::Tls ? 995 : 110;
}

std::uint16_t SmtpPort(const Account& account) {
    if (account.smtpPort != 0) return account.smtpPort;
    // The SMTP defaults are 465 for TLS, 587 for STARTTLS and 25 for plain.
    if (account.smtpSecurity == Security::Tls) return 465;
    return account.smtpSecurity == Security::StartTls ? 587 : 25;
}

// The status texts and errors of the SMTP session, read afterwards for the login's outcome.
// The test sends no message, so the queue is never read.
class RecordingSendHost : public smtp::SendHost {
  public:
    void ShowStatus(const std::string& text) override {
        // Only exact matches count; a status worded any other way sets neither flag, which
        // TestSmtp reports as no known login.
        if (text == "Access granted") granted = true;
        if (text == "Authentication failed") refused = true;
    }
    void AppendError(const std::string&) override {}
    void ShowError(const std::string&) override {}
    smtp::QueuedRead ReadQueued(int) override { return {}; }
    std::string FileSent(int, const std::string&) override { return ""; }

    bool granted = false;
    bool refused = false;
};

// A server that is not even found or not named fails before any connection.
std::optional<ServerTest> CheckHost(const std::string& server, const std::string& host) {
    // An empty host is reported as NoSuchHost without any lookup.
    if (host.empty()) {
        return ServerTest{TestFailure::NoSuchHost, server + ": no server address is entered."};
    }
    if (!HostResolves(host)) {
        return ServerTest{TestFailure::NoSuchHost, server + ": the server " + Quoted(host) +
                                                       " was not found (no such host)."};
    }
    return std::nullopt;
}

// The test's sentence with the advice for a sign-in failure the server's words name.
ServerTest Advised(ServerTest test, const std::string& sessionText, const Account& account) {
    // The advice is found from the raw session text, not from the built sentence, and is appended
    // only when it is non-empty.
    if (const std::string advice = SignInAdvice(sessionText, account.mailAddress); !advice.empty())
        test.text += " " + advice;
    return test;
}

ServerTest TestPop3(const Account& account, channel::CancelToken& cancel) {
    const std::uint16_t port = Pop3Port(account);
    // The port serves only the sentences; the host check runs first, so an unknown host never
    // opens a socket.
    if (auto unknown = CheckHost("POP3", account.pop3Server)) return *unknown;
    channel::SocketChannel channel(cancel);
    // An empty result means the login and logout went through; any other text is the session's
    // error.
    const std::string failure = pop3::LogInAndOut(channel, cancel, account, {});
    if (!failure.empty())
        return Advised(DescribeFailure("POP3", account.pop3Server, port, failure), failure,
                       account);
    return {TestFailure::None, "POP3: connected to " + Place(account.pop3Server, port) + " (" +
                                   SecurityWords(account.pop3Security) + ") and logged in as " +
                                   Quoted(account.pop3User) + "."};
}

// RFC 4954: a server that wants a login before mail answers MAIL FROM with 530.
bool AsksForLogin(const std::string& reply) {
    // A reply counts either by its 530 code or by the phrase, compared without case.
    return smtp::HasCode(reply, "530") ||
           FindNoCase(reply, "authentication required") != std::string::npos;
}

// The login went through (or none was asked for); what the server said to the sender tells
// whether mail would go.
ServerTest JudgeSender(const Account& account, const std::string& connected,
                       const std::string& sender, const std::optional<std::string>& reply) {
    // With no reply, the probe never saw the server answer the sender.
    if (!reply) {
        return {TestFailure::Other,
                connected + ", but the connection ended before the sender was answered."};
    }
    if (smtp::IsPositive(*reply)) {
        return {TestFailure::None, connected + "; the sender " + Quoted(sender) + " is accepted."};
    }
    // LoginRequired is reported only when SMTP Auth is off; with it on, the same reply falls
    // through to SenderRefused.
    if (!account.smtpAuth && AsksForLogin(*reply)) {
        return {TestFailure::LoginRequired,
                connected + ", but the server asks for a login: tick SMTP Auth. (" +
                    Quoted(*reply) + ")"};
    }
    return {TestFailure::SenderRefused, connected + ", but the server refuses the sender " +
                                            Quoted(sender) + " (" + Quoted(*reply) + ")."};
}

// Greets and logs in as a send order does, then offers the sender and takes it back.
ServerTest TestSmtp(const Account& account, channel::CancelToken& cancel) {
    const std::uint16_t port = SmtpPort(account);
    if (auto unknown = CheckHost("SMTP", account.smtpServer)) return *unknown;
    channel::SocketChannel socket(cancel);
    const std::string sender = smtp::EnvelopeSender(account, "");
    // SendMail talks through the probe, which offers the sender and keeps the server's reply for
    // JudgeSender.
    SenderProbeChannel channel(socket, sender);
    RecordingSendHost host;
    const smtp::SendOutcome outcome = smtp::SendMail(channel, cancel, account, {}, host);
    // Any end other than Finished is a session failure and is described from its text.
    if (outcome.end != SessionEnd::Finished)
        return Advised(DescribeFailure("SMTP", account.smtpServer, port, outcome.text),
                       outcome.text, account);
    std::string connected = "SMTP: connected to " + Place(account.smtpServer, port) + " (" +
                            SecurityWords(account.smtpSecurity) + ") and greeted";
    if (account.smtpAuth) {
        // The refusal is checked before the grant, so a session that saw both status texts counts
        // as refused.
        if (host.refused) {
            return {TestFailure::LoginRefused,
                    connected + ", but the server refused the login of " +
                        Quoted(account.smtpUsername) + ": wrong user name or password."};
        }
        // Reaching here with Auth on means neither status text was seen, so no login took place.
        if (!host.granted) {
            return {TestFailure::NoLogin,
                    connected +
                        ", but the server offers no login ORVAN Mail knows (AUTH LOGIN or PLAIN)."};
        }
        connected += " and logged in as " + Quoted(account.smtpUsername);
    }
    return JudgeSender(account, connected, sender, channel.senderReply());
}

}  // namespace

ServerTest DescribeFailure(const std::string& server, const std::string& host, std::uint16_t port,
                           const std::string& sessionText) {
    const std::string place = Place(host, port);
    // The order matters: the connect error comes first, then the certificate, then the login, so a
    // text that names both a certificate and a wrong password counts as Certificate.
    if (sessionText.starts_with("Error connecting host")) {
        return {TestFailure::ClosedPort, server + ": nothing answers on " + place +
                                             " (the port is closed or no server runs there)."};
    }
    if (FindNoCase(sessionText, "certificate") != std::string::npos) {
        return {TestFailure::Certificate,
                server + ": the certificate of " + place +
                    " is not trusted, so no password was sent. If the server has its own "
                    "certificate authority, choose its CA file. (" +
                    sessionText + ")"};
    }
    if (FindNoCase(sessionText, "Wrong password or user name") != std::string::npos) {
        return {TestFailure::LoginRefused,
                server + ": connected to " + place +
                    ", but the server refused the login: wrong user name or password."};
    }
    // A text that fits no case is passed on as the session gave it, after the server's name.
    return {TestFailure::Other, server + ": " + sessionText};
}

std::string AccountTest::Report() const {
    // The POP3 sentence always comes first, for example "POP3: ..." on one line and "SMTP: ..." on
    // the next.
    return pop3.text + "\n" + smtp.text;
}

AccountTest TestAccountConnection(const Account& account, channel::CancelToken& cancel) {
    AccountTest test;
    // Both tests always run, the SMTP test even when POP3 failed; a cancel requested during POP3
    // stays set on the shared token when the SMTP test connects.
    test.pop3 = TestPop3(account, cancel);
    test.smtp = TestSmtp(account, cancel);
    return test;
}

}  // namespace orv::transport
