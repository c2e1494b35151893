// The send session against a real SMTP server on 127.0.0.1 (aiosmtpd, started by each test):
// plain, STARTTLS and TLS, both authentications, refusals, a large message and connections
// cut at the end of a message.
#include "support/smtp_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/activity_log.h"
#include "message/recipient_list.h"
#include "support/recording_send_host.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/channel/socket_channel.h"
#include "transport/channel/tls_client.h"
#include "transport/smtp/smtp_session.h"
#include "transport/test_certificates.h"

namespace orv::smtp {
namespace {

using test::SmtpServer;
using test::SmtpServerOptions;
using ServerSecurity = SmtpServerOptions::Security;
using transport::SessionEnd;

// What the queue holds, and what the server must receive of it: the same bytes without the
// queue mark and the blind copy.
const std::string kQueued =
    "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\nBCC: bob@x.test\r\n"
    "Subject: Hi\r\nX-Unsent: 1;k0001\r\nMessage-ID: <1@home.test>\r\n\r\n"
    "Hello\r\n.\r\n..two\r\n.signature\r\nBye\r\n";
// kDelivered is kQueued without the BCC and X-Unsent header lines. The body's lines that start
// with a dot are identical in both, so any dot doubling on the wire must be undone by the server
// for the comparison to hold.
const std::string kDelivered =
    "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\n"
    "Subject: Hi\r\nMessage-ID: <1@home.test>\r\n\r\n"
    "Hello\r\n.\r\n..two\r\n.signature\r\nBye\r\n";

// The account and options are set before each StartServer, and each started SmtpServer stays alive
// in servers until the test ends. Options are not reset between starts, so settings such as
// security or drop carry over to later servers unless changed.
class SmtpServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skips the test instead of failing it when the aiosmtpd package cannot be used.
        if (!SmtpServer::Available()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
        // The key matches the k0001 in the X-Unsent lines of the queued texts. ann/s3cret are the
        // credentials StartServer registers for the server.
        account.key = "k0001";
        account.name = "Work";
        account.smtpServer = "127.0.0.1";
        account.mailAddress = "me@home.test";
        account.smtpAuth = true;
        account.smtpUsername = "ann";
        account.smtpPassword = "s3cret";
    }

    // A server certificate for the name, issued by an authority the client trusts.
    void MakeCertificates(const std::string& subjectAltName) {
        // The files are written under the temporary home. The authority file goes into the account
        // so the client checks the server against it, and the certificate and key go to the server
        // options.
        test::TestCertificates made = test::MakeTestCertificates(home.path(), subjectAltName);
        account.caFile = made.authorityFile;
        options.certificateFile = home.file("server.pem");
        options.keyFile = home.file("server.key");
        test::WriteServerFiles(made, options.certificateFile, options.keyFile);
    }

    SmtpServer& StartServer(const std::string& name = "smtpd") {
        // Every server this fixture starts requires authentication and knows two users. ann is the
        // account's own login.
        options.users = {{"ann", "s3cret"}, {"bob", "other"}};
        options.authRequired = true;
        // Each server is created under its own file name in the home. Loops that start several
        // servers build distinct names with a run counter.
        servers.push_back(std::make_unique<SmtpServer>(home.file(name), options));
        // The account always points at the port of the most recently started server.
        account.smtpPort = servers.back()->port();
        return *servers.back();
    }

    int Queue(const std::string& source) { return host.Queue(source); }

    // Each send gets a fresh cancel token and socket channel. Only the host's queue and records
    // carry over from one send to the next.
    SendOutcome Send(const std::vector<int>& numbers) {
        channel::CancelToken cancel;
        channel::SocketChannel channel(cancel);
        return SendMail(channel, cancel, account, numbers, host);
    }

    bool StillQueued(int number) const { return host.StillQueued(number); }
    std::size_t SentCount() const { return host.filed.size(); }

    test::TempHome home;
    test::ScriptedDesktop desktop;
    test::RecordingSendHost host;
    Account account;
    SmtpServerOptions options;
    std::vector<std::unique_ptr<SmtpServer>> servers;
};

TEST_F(SmtpServerTest, DeliversOverEveryKindOfConnectionWithBothAuthentications) {
    // The certificate names the IP address the account connects to, so verification succeeds for
    // the TLS and STARTTLS cases.
    MakeCertificates("IP:127.0.0.1");
    struct Case {
        ServerSecurity server;
        Security account;
        std::string mechanisms;
        std::string authCommand;
    };
    const Case cases[] = {
        {ServerSecurity::Plain, Security::Plain, "LOGIN,PLAIN", "AUTH LOGIN"},
        {ServerSecurity::Plain, Security::Plain, "PLAIN", "AUTH PLAIN ********"},
        {ServerSecurity::StartTls, Security::StartTls, "LOGIN,PLAIN", "AUTH LOGIN"},
        {ServerSecurity::StartTls, Security::StartTls, "PLAIN", "AUTH PLAIN ********"},
        {ServerSecurity::Tls, Security::Tls, "LOGIN", "AUTH LOGIN"},
        {ServerSecurity::Tls, Security::Tls, "PLAIN", "AUTH PLAIN ********"},
    };
    // Opened before the loop so all six conversations land in one log, and closed before the file
    // is read.
    OpenActivityLog();
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authCommand + " over security " +
                     std::to_string(static_cast<int>(c.account)));
        options.security = c.server;
        options.authMechanisms = c.mechanisms;
        account.smtpSecurity = c.account;
        // ++run gives each case a server of its own with a fresh command record.
        SmtpServer& server = StartServer("smtpd" + std::to_string(++run));
        const int number = Queue(kQueued);
        const SendOutcome outcome = Send({number});
        EXPECT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
        EXPECT_EQ(host.errors, "");
        // bob was only on the BCC line, yet he receives the same delivered text. The blind copy
        // travels in the envelope while its header is removed from the text.
        EXPECT_EQ(server.messages("ann"), std::vector<std::string>{kDelivered});
        EXPECT_EQ(server.messages("bob"), std::vector<std::string>{kDelivered});
        const std::vector<std::string> commands = server.commands();
        // As the server records it, the PLAIN command carries eight asterisks in place of its
        // data. The LOGIN command has no argument.
        EXPECT_NE(std::find(commands.begin(), commands.end(), c.authCommand), commands.end());
        const bool startTls = c.account == Security::StartTls;
        // STARTTLS is sent exactly once when the account asks for it. Tls connects encrypted from
        // the start and Plain never upgrades.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "STARTTLS"), startTls ? 1 : 0);
        EXPECT_FALSE(StillQueued(number));
    }
    // Six cases with one message each, all filed in Sent.
    EXPECT_EQ(SentCount(), 6u);
    // The activity log shows the conversation without the login: no user name or password in
    // Base64 (LOGIN), no PLAIN data.
    CloseActivityLog();
    const std::string log = test::TempHome::ReadFile(ActivityLogPath());
    // Client lines carry the "OrvMail: " prefix in the log. The PLAIN data is masked there with
    // four asterisks.
    EXPECT_NE(log.find("OrvMail: AUTH LOGIN\r\n"), std::string::npos);
    EXPECT_NE(log.find("OrvMail: AUTH PLAIN ****\r\n"), std::string::npos);
    // None of these encoded strings may appear anywhere in the log.
    for (const char* secret : {"YW5u", "czNjcmV0", "AGDmkfZaA1RyRQK="}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

// Display names with commas: as the composer writes them now (a phrase), and as it wrote them
// before (a comma inside an encoded word, still waiting in an Outbox). The envelope holds the
// bare addresses only.
TEST_F(SmtpServerTest, RecipientNamesWithCommasGiveBareAddressesInTheEnvelope) {
    // The To header comes from FoldRecipients with a quoted display name that contains a comma and
    // UTF-8 bytes. The CC header holds an encoded word whose text has a comma. Each header must
    // still yield exactly one address.
    const std::string source =
        "From: me@home.test\r\nTo: " +
        FoldRecipients({"\"M\xC3\xBCller, J\xC3\xBCrgen\" <ann@x.test>"}, true) +
        "\r\nCC: =?UTF-8?Q?Zo=C3=AB,_Bob?= <bob@x.test>\r\nSubject: Hi\r\n\r\nHello\r\n";
    SmtpServer& server = StartServer();
    const int number = Queue(source);
    const SendOutcome outcome = Send({number});
    EXPECT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
    EXPECT_EQ(host.errors, "");
    std::vector<std::string> recipients;
    for (const std::string& line : server.commands()) {
        // Only the RCPT commands are kept, in the order sent: the To address first, then the CC
        // address.
        if (line.starts_with("RCPT")) recipients.push_back(line);
    }
    EXPECT_EQ(recipients,
              (std::vector<std::string>{"RCPT TO: <ann@x.test>", "RCPT TO: <bob@x.test>"}));
    EXPECT_EQ(server.messages("ann").size(), 1u);
    EXPECT_EQ(server.messages("bob").size(), 1u);
    EXPECT_FALSE(StillQueued(number));
}

TEST_F(SmtpServerTest, NoSecureConnectionNoAuthenticationNoMail) {
    struct Case {
        const char* name;
        bool refuseStartTls;
        std::string certificateName;
        std::string errorStart;
    };
    // errorStart is checked as a prefix of the outcome text, so the rest of the server reply is
    // not compared.
    const Case cases[] = {
        {"STARTTLS refused", true, "IP:127.0.0.1",
         "Server 127.0.0.1 refused STARTTLS (\"454 4.7.0 TLS not available"},
        {"certificate for another name", false, "DNS:other.test",
         "Secure connection to 127.0.0.1 failed"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCertificates(c.certificateName);
        options.security = ServerSecurity::StartTls;
        options.refuseStartTls = c.refuseStartTls;
        account.smtpSecurity = Security::StartTls;
        // options.refuseStartTls is set per case, and the run counter gives each server a fresh
        // command record.
        SmtpServer& server = StartServer("refusing" + std::to_string(++run));
        const int number = Queue(kQueued);
        const SendOutcome outcome = Send({number});
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_EQ(outcome.text.rfind(c.errorStart, 0), 0u) << outcome.text;
        const std::vector<std::string> commands = server.commands();
        // Only EHLO and STARTTLS reach the server. No AUTH, MAIL or any other command follows a
        // failed or refused upgrade.
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[0].rfind("EHLO ", 0), 0u);
        EXPECT_EQ(commands[1], "STARTTLS");
        // The message stays queued because the order ended before MAIL.
        EXPECT_TRUE(StillQueued(number));
    }
}

TEST_F(SmtpServerTest, ATwentyMegabyteMessageArrivesByteForByte) {
    std::string body;
    for (int line = 0; body.size() < 20 * 1024 * 1024; ++line) {
        body += (line % 1000 == 0 ? "." : "") + std::string(76, static_cast<char>('A' + line % 26));
        body += "\r\n";
    }
    const std::string head = "From: me@home.test\r\nTo: ann@x.test\r\nSubject: Big\r\n";
    SmtpServer& server = StartServer();
    // The X-Unsent mark is placed after the head. The server must receive head, blank line and
    // body with only that line removed.
    const int number = Queue(head + "X-Unsent: 1;k0001\r\n\r\n" + body);
    const SendOutcome outcome = Send({number});
    EXPECT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
    const std::vector<std::string> received = server.messages("ann");
    ASSERT_EQ(received.size(), 1u);
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print two 20 MB strings.
    EXPECT_TRUE(received[0] == head + "\r\n" + body) << "the text arrived changed";
    EXPECT_EQ(SentCount(), 1u);
}

TEST_F(SmtpServerTest, AMessageCutOffAtItsEndIsQueuedOrSentNeverLostNeverSentTwice) {
    // Cut before the server answered the end line: nothing stored there, so it stays queued
    // and goes out with the next order.
    options.drop = "at-dot";
    // The same queued number is sent to three servers in turn. Each server is started with the
    // drop option set just before it.
    SmtpServer& dropping = StartServer("dropping");
    const int unanswered = Queue(kQueued);
    SendOutcome outcome = Send({unanswered});
    // The order fails because no reply came to the end line, and nothing is filed.
    EXPECT_EQ(outcome.end, SessionEnd::Failed);
    EXPECT_TRUE(dropping.messages("ann").empty());
    EXPECT_TRUE(StillQueued(unanswered));
    EXPECT_EQ(SentCount(), 0u);

    // Cut right after the server accepted it: filed in Sent, and not sent by the next order.
    options.drop = "after-accept";
    SmtpServer& accepting = StartServer("accepting");
    // The message is sent again because it is still queued.
    outcome = Send({unanswered});
    // The connection was dropped after the 250 to the end line, yet the order counts as finished
    // and the message is filed.
    EXPECT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
    EXPECT_EQ(accepting.messages("ann").size(), 1u);
    EXPECT_FALSE(StillQueued(unanswered));
    EXPECT_EQ(SentCount(), 1u);

    // The third server behaves normally. The order names the same number, but it is no longer
    // queued, so nothing is sent and the order still finishes.
    options.drop = "none";
    SmtpServer& next = StartServer("next");
    outcome = Send({unanswered});
    EXPECT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
    EXPECT_TRUE(next.messages("ann").empty());
    // The Sent count is unchanged from the second send: the message was filed once only.
    EXPECT_EQ(SentCount(), 1u);
}

}  // namespace
}  // namespace orv::smtp
