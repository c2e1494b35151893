// The account window's "Test" against a real Dovecot and SMTP server on 127.0.0.1: a good
// login, a wrong password, a certificate nobody vouches for and a closed port, each told in
// its own words for both servers.
#include "transport/account_test_connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "support/dovecot_server.h"
#include "support/scripted_desktop.h"
#include "support/smtp_server.h"
#include "support/temp_home.h"
#include "test_certificates.h"
#include "transport/channel/tls_client.h"

namespace orv::test {
namespace {

using transport::TestFailure;

// A port of 127.0.0.1 on which nothing listens.
std::uint16_t ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The empty initializer leaves sin_port at 0, so bind lets the system pick a free loopback
    // port, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // sin_port is in network byte order.
    return ntohs(address.sin_port);
}

// Each test gets a fresh home, desktop, Dovecot and STARTTLS SMTP server, both serving one
// certificate signed by a test authority. Members are destroyed in reverse order, so both servers
// stop before home removes the folder holding their files.
class AccountConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body when either server cannot run here.
        if (!DovecotServer::Available() || !SmtpServer::Available())
            GTEST_SKIP() << "Dovecot or python3-aiosmtpd is not installed";
        const TestCertificates made = MakeTestCertificates(home.path(), "IP:127.0.0.1");
        authority = made.authorityFile;
        const std::string certificate = home.file("server.pem");
        const std::string key = home.file("server.key");
        WriteServerFiles(made, certificate, key);
        DovecotOptions pop3;
        pop3.certificateFile = certificate;
        pop3.keyFile = key;
        dovecot = std::make_unique<DovecotServer>(pop3);
        SmtpServerOptions smtp;
        smtp.security = SmtpServerOptions::Security::StartTls;
        smtp.certificateFile = certificate;
        smtp.keyFile = key;
        smtp.users = {{"alice", "secret"}};
        // Only alice/secret is accepted, and mail without a login is refused; the LoginRequired
        // test relies on that.
        smtp.authRequired = true;
        smtpServer = std::make_unique<SmtpServer>(home.file("smtpd"), smtp);

        account.key = "k0000";
        account.pop3Server = account.smtpServer = "127.0.0.1";
        account.pop3Port = dovecot->pop3Port();
        account.smtpPort = smtpServer->port();
        account.pop3Security = account.smtpSecurity = Security::StartTls;
        account.pop3User = account.smtpUsername = "alice";
        account.pop3Pass = account.smtpPassword = "secret";
        account.smtpAuth = true;
        // caFile names the test authority, so the servers' certificate is trusted; the
        // untrusted-certificate case clears it.
        account.caFile = authority;
    }

    transport::AccountTest run() {
        // A fresh token that is never cancelled, so each test runs to completion.
        channel::CancelToken cancel;
        return transport::TestAccountConnection(account, cancel);
    }

    TempHome home;
    ScriptedDesktop desk;
    std::string authority;
    std::unique_ptr<DovecotServer> dovecot;
    std::unique_ptr<SmtpServer> smtpServer;
    Account account;
};

TEST_F(AccountConnectionTest, AGoodAccountLogsInAtBothServers) {
    const transport::AccountTest test = run();
    EXPECT_TRUE(test.pop3.ok()) << test.pop3.text;
    EXPECT_TRUE(test.smtp.ok()) << test.smtp.text;
    // The POP3 text is compared verbatim, port included.
    EXPECT_EQ(test.pop3.text, "POP3: connected to 127.0.0.1 port " +
                                  std::to_string(account.pop3Port) +
                                  " (secured with STARTTLS) and logged in as \"alice\".");
    // The SMTP text is only checked for this phrase.
    EXPECT_NE(test.smtp.text.find("greeted and logged in as \"alice\"; the sender"),
              std::string::npos)
        << test.smtp.text;
}

// Without SMTP Auth the greeting succeeds, yet the server takes no mail: Test offers the
// sender, is refused, names the remedy, and takes the envelope back before it leaves.
TEST_F(AccountConnectionTest, ALoginTheServerWantsButTheAccountSkipsIsNamed) {
    account.smtpAuth = false;
    account.mailAddress = "alice@example.test";
    const transport::AccountTest test = run();
    EXPECT_EQ(test.smtp.failure, TestFailure::LoginRequired) << test.smtp.text;
    EXPECT_NE(test.smtp.text.find("the server asks for a login: tick SMTP Auth"), std::string::npos)
        << test.smtp.text;

    // Only MAIL, RSET, QUIT and DATA lines are kept. The expected list has no DATA, so the
    // envelope was reset before any message could be sent.
    std::vector<std::string> envelope;
    for (const std::string& line : smtpServer->commands()) {
        if (line.starts_with("MAIL") || line.starts_with("RSET") || line.starts_with("QUIT") ||
            line.starts_with("DATA"))
            envelope.push_back(line);
    }
    EXPECT_EQ(envelope,
              (std::vector<std::string>{"MAIL FROM: <alice@example.test>", "RSET", "QUIT"}));
}

TEST_F(AccountConnectionTest, EachFailureIsToldInItsOwnWords) {
    struct Case {
        const char* what;
        void (*spoil)(Account&);
        TestFailure failure;
        const char* words;
    };
    // Each case spoils one part of the good account, and both servers must report the same failure
    // kind and phrase.
    const Case cases[] = {
        {"wrong password", [](Account& a) { a.pop3Pass = a.smtpPassword = "guess"; },
         TestFailure::LoginRefused, "refused the login"},
        {"untrusted certificate", [](Account& a) { a.caFile.clear(); }, TestFailure::Certificate,
         "is not trusted, so no password was sent"},
        {"closed port", [](Account& a) { a.pop3Port = a.smtpPort = ClosedPort(); },
         TestFailure::ClosedPort, "the port is closed"},
        {"no server", [](Account& a) { a.pop3Server = a.smtpServer = ""; }, TestFailure::NoSuchHost,
         "no server address"},
    };
    // The account is reset from this copy before each case, so the spoils do not pile up.
    const Account good = account;
    for (const Case& c : cases) {
        account = good;
        c.spoil(account);
        const transport::AccountTest test = run();
        for (const transport::ServerTest* server : {&test.pop3, &test.smtp}) {
            EXPECT_EQ(server->failure, c.failure) << c.what << ": " << server->text;
            EXPECT_NE(server->text.find(c.words), std::string::npos)
                << c.what << ": " << server->text;
        }
    }
}

// DescribeFailure sorts session error texts without any server. "Error connecting host" counts as
// ClosedPort, while "Can't establish connection" falls through to Other, and every result text
// starts with the protocol name.
TEST(AccountConnectionWords, SessionTextsAreSorted) {
    const struct {
        const char* text;
        TestFailure failure;
    } cases[] = {
        {"Error connecting host mail.test", TestFailure::ClosedPort},
        {"Secure connection to mail.test failed: the server's certificate was refused (self-signed "
         "certificate)",
         TestFailure::Certificate},
        {"Wrong password or user name (\"-ERR denied\"). Retype it in the account settings.",
         TestFailure::LoginRefused},
        {"Can't establish connection to mail.test", TestFailure::Other},
    };
    for (const auto& c : cases) {
        const transport::ServerTest test =
            transport::DescribeFailure("POP3", "mail.test", 110, c.text);
        EXPECT_EQ(test.failure, c.failure) << c.text;
        EXPECT_TRUE(test.text.starts_with("POP3: ")) << test.text;
    }
}

}  // namespace
}  // namespace orv::test
