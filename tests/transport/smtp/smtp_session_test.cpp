// The send session against scripted servers, sending from a queue held in memory.
#include "transport/smtp/smtp_session.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/recording_send_host.h"
#include "support/scripted_channel.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::smtp {
namespace {

using test::ScriptedChannel;
using test::ScriptRow;
using test::Turn;
using transport::SessionEnd;
using Rows = std::vector<ScriptRow>;

// The X-Unsent line is not among the client lines of SimpleMessage, so the session must leave it
// out of the text it sends.
const std::string kSimple =
    "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\nSubject: Hi\r\n"
    "X-Unsent: 1;k0001\r\nMessage-ID: <1@home.test>\r\n\r\nHello\r\n";

// Concatenates script pieces in the order given.
Rows Join(std::initializer_list<Rows> parts) {
    Rows all;
    for (const Rows& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Opens every scripted session: the 220 greeting, EHLO localhost, then the EHLO reply. The default
// is a single final line with no extensions, so neither AUTH nor STARTTLS is offered. A hyphenated
// ehloReply leaves the reply open for further 250 rows from the caller.
Rows Greeting(const std::string& ehloReply = "250 smtp.test") {
    return {{Turn::Server, "220 smtp.test ESMTP"},
            {Turn::Client, "EHLO localhost"},
            {Turn::Server, ehloReply}};
}

// The exchange of kSimple from MAIL FROM to the accepted end line.
Rows SimpleMessage() {
    // The client sends the lone "." only after the blank separator line and the body. The session
    // must then wait for the 250 that follows.
    return {{Turn::Client, "MAIL FROM: <me@home.test>"},
            {Turn::Server, "250 2.1.0 Ok"},
            {Turn::Client, "RCPT TO: <ann@x.test>"},
            {Turn::Server, "250 2.1.5 Ok"},
            {Turn::Client, "DATA"},
            {Turn::Server, "354 End data with <CR><LF>.<CR><LF>"},
            {Turn::Client, "From: Me <me@home.test>"},
            {Turn::Client, "To: Ann <ann@x.test>"},
            {Turn::Client, "Subject: Hi"},
            {Turn::Client, "Message-ID: <1@home.test>"},
            {Turn::Client, ""},
            {Turn::Client, "Hello"},
            {Turn::Client, "."},
            {Turn::Server, "250 2.0.0 Ok: queued as 4F1"}};
}

// Closes every script whose order finishes normally.
Rows Quit() {
    return {{Turn::Client, "QUIT"}, {Turn::Server, "221 2.0.0 Bye"}};
}

class SmtpSessionTest : public ::testing::Test {
  protected:
    // smtpAuth and smtpSecurity are left at their defaults here, and tests that need them set
    // them. The server name smtp.test appears in the status and error texts the tests expect.
    SmtpSessionTest() {
        account.key = "k0001";
        account.name = "Work";
        account.smtpServer = "smtp.test";
        account.mailAddress = "me@home.test";
        account.smtpUsername = "bob";
        account.smtpPassword = "secret";
    }

    int Queue(const std::string& source) { return host.Queue(source); }

    // Plays the rows as the server side. unplayed() must be empty afterwards, so a session that
    // stops before the end of its script fails here. A session that sends a line off the script
    // cannot match the rows either.
    SendOutcome Send(const Rows& rows, const std::vector<int>& numbers) {
        ScriptedChannel channel(cancel, rows);
        const SendOutcome outcome = SendMail(channel, cancel, account, numbers, host);
        EXPECT_EQ(channel.unplayed(), "");
        // The lines the client sent are copied out before the channel goes out of scope.
        sentLines = channel.sentLines;
        return outcome;
    }

    bool StillQueued(int number) const { return host.StillQueued(number); }

    test::TempHome home;
    test::ScriptedDesktop desktop;
    channel::CancelToken cancel;
    test::RecordingSendHost host;
    Account account;
    std::vector<std::string> sentLines;
};

TEST_F(SmtpSessionTest, SendsAQueuedMessageFilesItInSentAndTakesItFromTheOutbox) {
    const int number = Queue(
        "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\nCC: carl@x.test\r\n"
        "bcc: dan@x.test,\r\n\teve@x.test\r\nSubject: Hi\r\nX-Unsent: 1;k0001\r\n"
        "Message-ID: <1@home.test>\r\n\r\nHello\r\n.\r\n.signature\r\n");
    const SendOutcome outcome = Send(Join({Greeting("250 smtp.test"),
                                           {{Turn::Client, "MAIL FROM: <me@home.test>"},
                                            {Turn::Server, "250 Ok"},
                                            {Turn::Client, "RCPT TO: <ann@x.test>"},
                                            {Turn::Server, "250 Ok"},
                                            {Turn::Client, "RCPT TO: <carl@x.test>"},
                                            {Turn::Server, "250 Ok"},
                                            {Turn::Client, "RCPT TO: <dan@x.test>"},
                                            {Turn::Server, "250 Ok"},
                                            {Turn::Client, "RCPT TO: <eve@x.test>"},
                                            {Turn::Server, "250 Ok"},
                                            {Turn::Client, "DATA"},
                                            {Turn::Server, "354 go ahead"},
                                            {Turn::Client, "From: Me <me@home.test>"},
                                            {Turn::Client, "To: Ann <ann@x.test>"},
                                            {Turn::Client, "CC: carl@x.test"},
                                            {Turn::Client, "Subject: Hi"},
                                            {Turn::Client, "Message-ID: <1@home.test>"},
                                            {Turn::Client, ""},
                                            {Turn::Client, "Hello"},
                                            {Turn::Client, ".."},
                                            {Turn::Client, "..signature"},
                                            {Turn::Client, "."},
                                            {Turn::Server, "250-Ok: queued"},
                                            {Turn::Server, "250 as 4F1"}},
                                           Quit()}),
                                     {number});

    EXPECT_EQ(outcome.end, SessionEnd::Finished);
    // The finished text names the account by its name, "Work".
    EXPECT_EQ(outcome.text, "Sending mail from Work finished.");
    EXPECT_EQ(outcome.sent, 1);
    EXPECT_EQ(host.errors, "");
    EXPECT_EQ(host.filed, std::vector<int>{number});
    // One status for the connection attempt, one once connected, and one "Sending mail i of n" per
    // message.
    EXPECT_EQ(host.statuses,
              (std::vector<std::string>{"Establishing connection to smtp.test... ",
                                        "Connection established.", "Sending mail 1 of 1..."}));
    // The text filed as sent is the text as sent, without the transparency dots.
    EXPECT_EQ(host.sentTexts[number],
              "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\nCC: carl@x.test\r\n"
              "Subject: Hi\r\nMessage-ID: <1@home.test>\r\n\r\nHello\r\n.\r\n.signature\r\n");
    EXPECT_FALSE(StillQueued(number));
}

TEST_F(SmtpSessionTest, GreetingAndAuthenticationByWhatTheServerOffers) {
    account.smtpAuth = true;
    struct Case {
        const char* name;
        Rows greeting;
        std::vector<std::string> statuses;  // after "Connection established."
    };
    // First case: a single-line EHLO reply with no AUTH skips authentication even with smtpAuth
    // set. Second case: a refused EHLO falls back to HELO, whose reply offers nothing. Third case:
    // LOGIN is chosen although PLAIN was listed first, and the AUTH= form counts. Fourth case:
    // PLAIN goes out as one command with its data, since LOGIN is not offered.
    const Case cases[] = {
        {"EHLO without AUTH: no authentication", Greeting("250 smtp.test"), {}},
        {"EHLO refused: HELO and no authentication",
         Join({Greeting("500 5.5.1 Command unrecognized"),
               {{Turn::Client, "HELO localhost"}, {Turn::Server, "250 smtp.test"}}}),
         {}},
        {"LOGIN before PLAIN, in the AUTH= form too",
         Join({Greeting("250-smtp.test"),
               {{Turn::Server, "250-AUTH PLAIN"},
                {Turn::Server, "250 AUTH=LOGIN"},
                {Turn::Client, "AUTH LOGIN"},
                {Turn::Server, "334 VXNlcm5hbWU6"},
                {Turn::Client, "Ym9i"},
                {Turn::Server, "334 UGFzc3dvcmQ6"},
                {Turn::Client, "c2VjcmV0"},
                {Turn::Server, "235 2.7.0 Authentication successful"}}}),
         {"Authenticating (SMTP Auth)...", "Access granted"}},
        {"PLAIN alone",
         Join({Greeting("250-smtp.test"),
               {{Turn::Server, "250 AUTH PLAIN CRAM-MD5"},
                {Turn::Client, "AUTH PLAIN AGJvYgBzZWNyZXQ="},
                {Turn::Server, "235 2.7.0 Authentication successful"}}}),
         {"Authenticating (SMTP Auth)...", "Access granted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the recording host clears its queue, statuses and filed list, so each case
        // starts empty.
        host = {};
        const int number = Queue(kSimple);
        const SendOutcome outcome = Send(Join({c.greeting, SimpleMessage(), Quit()}), {number});
        EXPECT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
        std::vector<std::string> statuses = c.statuses;
        statuses.insert(statuses.begin(), "Connection established.");
        statuses.push_back("Sending mail 1 of 1...");
        // The first status, the connection attempt, is skipped because it is the same in every
        // case.
        EXPECT_EQ(std::vector<std::string>(host.statuses.begin() + 1, host.statuses.end()),
                  statuses);
        EXPECT_EQ(host.filed, std::vector<int>{number});
    }
}

TEST_F(SmtpSessionTest, AFailedAuthenticationIsReportedAndTheMailStillGoesOut) {
    account.smtpAuth = true;
    struct Case {
        Rows auth;
        bool statusShown;
    };
    // In the first case the server rejects AUTH LOGIN at once, and no "Authentication failed"
    // status appears. In the second the password is rejected with 535 and the status is shown.
    // Both record the same error and go on to MAIL.
    const Case cases[] = {
        {{{Turn::Client, "AUTH LOGIN"}, {Turn::Server, "504 5.5.4 Unrecognized mechanism"}}, false},
        {{{Turn::Client, "AUTH LOGIN"},
          {Turn::Server, "334 VXNlcm5hbWU6"},
          {Turn::Client, "Ym9i"},
          {Turn::Server, "334 UGFzc3dvcmQ6"},
          {Turn::Client, "c2VjcmV0"},
          {Turn::Server, "535 5.7.8 Error: authentication failed"}},
         true},
    };
    for (const Case& c : cases) {
        host = {};
        const int number = Queue(kSimple);
        const SendOutcome outcome = Send(Join({Greeting("250-smtp.test"),
                                               {{Turn::Server, "250 AUTH LOGIN"}},
                                               c.auth,
                                               SimpleMessage(),
                                               Quit()}),
                                         {number});
        EXPECT_EQ(outcome.end, SessionEnd::Finished);
        // The error names the server and ends with the blank-line separator that every recorded
        // error has.
        EXPECT_EQ(host.errors,
                  "smtp.test: Could not authenticate via SMTP Auth. Trying to send mail "
                  "nevertheless...\r\n\r\n");
        EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(), "Authentication failed"),
                  c.statusShown ? 1 : 0);
        EXPECT_EQ(host.filed, std::vector<int>{number});
    }
}

TEST_F(SmtpSessionTest, RefusedRecipientsAreNamedAndTheMessageStaysQueuedWhileTheNextGoesOut) {
    // The first message has two To addresses and one CC. Every recipient is tried even after a
    // refusal. Once the list is done, a refused recipient makes the session send RSET instead of
    // DATA. The second message then goes out normally.
    const int refused = Queue(
        "From: me@home.test\r\nTo: ann@x.test, nobody@x.test\r\nCC: ghost@x.test\r\n"
        "Subject: Hi\r\nX-Unsent: 1;k0001\r\n\r\nHello\r\n");
    const int next = Queue(kSimple);
    const SendOutcome outcome =
        Send(Join({Greeting(),
                   {{Turn::Client, "MAIL FROM: <me@home.test>"},
                    {Turn::Server, "250 Ok"},
                    {Turn::Client, "RCPT TO: <ann@x.test>"},
                    {Turn::Server, "250 Ok"},
                    {Turn::Client, "RCPT TO: <nobody@x.test>"},
                    {Turn::Server, "550-5.1.1 <nobody@x.test>: Recipient address rejected:"},
                    {Turn::Server, "550 5.1.1 User unknown"},
                    {Turn::Client, "RCPT TO: <ghost@x.test>"},
                    {Turn::Server, "550 5.1.1 User unknown"},
                    {Turn::Client, "RSET"},
                    {Turn::Server, "250 2.0.0 Ok"}},
                   SimpleMessage(),
                   Quit()}),
             {refused, next});
    EXPECT_EQ(outcome.end, SessionEnd::Finished);
    EXPECT_EQ(outcome.sent, 1);
    // Each refused recipient gets its own error block. The multi-line refusal is quoted with its
    // lines joined as ReplyLines::text joins them.
    EXPECT_EQ(host.errors,
              "The following error occured: \r\n   Server smtp.test refused recipient "
              "nobody@x.test (\"550-5.1.1 <nobody@x.test>: Recipient address rejected:550 5.1.1 "
              "User unknown\").\r\n\r\n"
              "The following error occured: \r\n   Server smtp.test refused recipient "
              "ghost@x.test (\"550 5.1.1 User unknown\").\r\n\r\n");
    // The message with refused recipients stays in the queue, and only the second message is
    // filed.
    EXPECT_TRUE(StillQueued(refused));
    EXPECT_EQ(host.filed, std::vector<int>{next});
    EXPECT_EQ(host.filed.size(), 1u);
}

TEST_F(SmtpSessionTest, ARefusedRequestOrMessageIsResetAndStaysQueued) {
    struct Case {
        Rows exchange;
        std::string error;
    };
    // First case: DATA is refused, reported as "refused send request" with the E-Mail 1 position
    // in front. Second case: the text is refused after the end line, reported as "refused e-mail
    // 1". Each is followed by RSET and QUIT, so the order itself finishes.
    const Case cases[] = {
        {{{Turn::Client, "DATA"}, {Turn::Server, "554 5.5.1 Error: no valid recipients"}},
         "E-Mail 1: Server smtp.test refused send request (\"554 5.5.1 Error: no valid "
         "recipients\")"},
        {{{Turn::Client, "DATA"},
          {Turn::Server, "354 go ahead"},
          {Turn::Client, "Subject: Hi"},
          {Turn::Client, "To: ann@x.test"},
          {Turn::Client, ""},
          {Turn::Client, "Hello"},
          {Turn::Client, "."},
          {Turn::Server, "552 5.3.4 Message size exceeds fixed limit"}},
         "Server smtp.test refused e-mail 1 (\"552 5.3.4 Message size exceeds fixed limit\")"},
    };
    for (const Case& c : cases) {
        host = {};
        // X-Unsent sits between Subject and To. The text sent in the second case keeps Subject and
        // To in their order without it.
        const int number =
            Queue("Subject: Hi\r\nX-Unsent: 1;k0001\r\nTo: ann@x.test\r\n\r\nHello\r\n");
        const SendOutcome outcome = Send(Join({Greeting(),
                                               {{Turn::Client, "MAIL FROM: <me@home.test>"},
                                                {Turn::Server, "250 Ok"},
                                                {Turn::Client, "RCPT TO: <ann@x.test>"},
                                                {Turn::Server, "250 Ok"}},
                                               c.exchange,
                                               {{Turn::Client, "RSET"}, {Turn::Server, "250 Ok"}},
                                               Quit()}),
                                         {number});
        EXPECT_EQ(outcome.end, SessionEnd::Finished);
        // Every recorded error has this frame: a heading line, three spaces of indent, the text, a
        // full stop and a blank line.
        EXPECT_EQ(host.errors, "The following error occured: \r\n   " + c.error + ".\r\n\r\n");
        EXPECT_TRUE(StillQueued(number));
        EXPECT_TRUE(host.filed.empty());
    }
}

TEST_F(SmtpSessionTest, ErrorsThatEndTheOrderLeaveEveryMessageQueued) {
    struct Case {
        const char* name;
        Rows rows;
        std::string error;
    };
    // Each case ends the whole order. The greeting is refused before EHLO. HELO is refused after a
    // refused EHLO. The sender is refused at MAIL. RSET is refused after a failed DATA. The user
    // cancels while a reply is awaited. The connection ends partway through the text. The
    // connection ends after the end line with no answer.
    const Case cases[] = {
        {"greeting refused",
         {{Turn::Server, "554 5.7.1 No SMTP service here"}},
         "Server smtp.test refused connection (\"554 5.7.1 No SMTP service here\")"},
        {"HELO refused",
         Join({Greeting("502 5.5.2 Error"),
               {{Turn::Client, "HELO localhost"}, {Turn::Server, "501 Syntax: HELO hostname"}}}),
         "Server smtp.test refused connection (\"501 Syntax: HELO hostname\")"},
        {"sender refused",
         Join({Greeting(),
               {{Turn::Client, "MAIL FROM: <me@home.test>"},
                {Turn::Server, "553 5.7.1 Sender address rejected"}}}),
         "Server smtp.test does not accept sender me@home.test (\"553 5.7.1 Sender address "
         "rejected\")"},
        {"RSET refused",
         Join({Greeting(),
               {{Turn::Client, "MAIL FROM: <me@home.test>"},
                {Turn::Server, "250 Ok"},
                {Turn::Client, "RCPT TO: <ann@x.test>"},
                {Turn::Server, "250 Ok"},
                {Turn::Client, "DATA"},
                {Turn::Server, "451 4.3.0 Try later"},
                {Turn::Client, "RSET"},
                {Turn::Server, "421 4.7.0 Closing"}}}),
         "Server smtp.test refused RSET command (\"421 4.7.0 Closing\")"},
        {"cancelled while waiting",
         Join({Greeting(), {{Turn::Client, "MAIL FROM: <me@home.test>"}, {Turn::Cancel, ""}}}),
         "User canceled operation"},
        {"connection lost while the text goes out",
         Join({Greeting(),
               [] {
                   // resize(7) keeps SimpleMessage rows 0 to 6. The script therefore ends right
                   // after the client's "From:" header line, and the next step finds the
                   // connection closed.
                   Rows cut = SimpleMessage();
                   cut.resize(7);
                   return cut;
               }()}),
         "The server smtp.test closed the connection"},
        {"connection lost after the end line",
         Join({Greeting(),
               [] {
                   Rows unanswered = SimpleMessage();
                   // Removing the last row drops the 250 to the end line. The message was sent but
                   // never acknowledged, so it must stay queued.
                   unanswered.pop_back();
                   return unanswered;
               }()}),
         "The server smtp.test closed the connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = {};
        // The cancel case leaves the token set, so it is reset before each case. Otherwise later
        // cases would be cancelled at once.
        cancel.reset();
        const int first = Queue(kSimple);
        const int second = Queue(kSimple);
        // Only the first message's exchange is scripted. Every error ends the order before the
        // second is tried.
        const SendOutcome outcome = Send(c.rows, {first, second});
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_EQ(outcome.text, c.error);
        EXPECT_TRUE(StillQueued(first));
        EXPECT_TRUE(StillQueued(second));
        EXPECT_TRUE(host.filed.empty());
    }
}

TEST_F(SmtpSessionTest, PortAndSecurityOfTheConnection) {
    struct Case {
        Security security;
        std::uint16_t port;
        std::uint16_t dialled;
        Security dialledSecurity;
    };
    // With port 0 the port follows the security setting: 25 for Plain, 587 for StartTls, 465 for
    // Tls. A port that is set is dialled as it stands. StartTls dials a plain connection and
    // upgrades it later, while Tls dials encrypted.
    const Case cases[] = {
        {Security::Plain, 0, 25, Security::Plain},
        {Security::StartTls, 0, 587, Security::Plain},
        {Security::Tls, 0, 465, Security::Tls},
        {Security::Tls, 2465, 2465, Security::Tls},
    };
    for (const Case& c : cases) {
        account.smtpSecurity = c.security;
        account.smtpPort = c.port;
        test::MemoryChannel channel(cancel);
        // The connect failure stops the session right after dialling, and its text becomes the
        // outcome text. Only the dialled port and security are checked.
        channel.connectFailure = "Error connecting host smtp.test";
        // Message 2 is never queued. The connect failure comes before any message is looked up.
        const SendOutcome outcome = SendMail(channel, cancel, account, {2}, host);
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_EQ(outcome.text, "Error connecting host smtp.test");
        EXPECT_EQ(channel.dialledPort, c.dialled);
        EXPECT_EQ(channel.dialledSecurity, c.dialledSecurity);
    }
}

TEST_F(SmtpSessionTest, StartTlsGreetsAgainAndTrustsOnlyTheSecondMechanismList) {
    account.smtpSecurity = Security::StartTls;
    account.smtpAuth = true;
    const int number = Queue(kSimple);
    // The first EHLO offers only PLAIN. After the handshake (a StartTls row with empty text) the
    // client greets again, and the second reply offers only LOGIN. The client sends AUTH LOGIN, so
    // only the second list is used.
    const SendOutcome outcome = Send(Join({Greeting("250-smtp.test"),
                                           {{Turn::Server, "250-AUTH PLAIN"},
                                            {Turn::Server, "250 STARTTLS"},
                                            {Turn::Client, "STARTTLS"},
                                            {Turn::Server, "220 2.0.0 Ready to start TLS"},
                                            {Turn::StartTls, ""},
                                            {Turn::Client, "EHLO localhost"},
                                            {Turn::Server, "250-smtp.test"},
                                            {Turn::Server, "250 AUTH LOGIN"},
                                            {Turn::Client, "AUTH LOGIN"},
                                            {Turn::Server, "334 VXNlcm5hbWU6"},
                                            {Turn::Client, "Ym9i"},
                                            {Turn::Server, "334 UGFzc3dvcmQ6"},
                                            {Turn::Client, "c2VjcmV0"},
                                            {Turn::Server, "235 2.7.0 Authentication successful"}},
                                           SimpleMessage(),
                                           Quit()}),
                                     {number});
    EXPECT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
    EXPECT_EQ(host.filed, std::vector<int>{number});
}

TEST_F(SmtpSessionTest, StartTlsThatDoesNotHappenEndsTheOrderBeforeAnythingElseIsSent) {
    account.smtpSecurity = Security::StartTls;
    account.smtpAuth = true;
    struct Case {
        const char* name;
        Rows rows;
        std::string error;
    };
    // "not offered" uses a single-line EHLO reply without STARTTLS. A refused EHLO gives the same
    // error, with no fallback to HELO. The refusal quotes the 454 reply. A handshake error text
    // from the channel becomes the outcome as it stands. No script goes further, so the session
    // must send nothing after the failed step.
    const Case cases[] = {
        {"not offered", Greeting("250 AUTH PLAIN"), "Server smtp.test does not offer STARTTLS"},
        {"EHLO refused", Greeting("500 unknown command"),
         "Server smtp.test does not offer STARTTLS"},
        {"refused",
         Join({Greeting("250-smtp.test"),
               {{Turn::Server, "250 STARTTLS"},
                {Turn::Client, "STARTTLS"},
                {Turn::Server, "454 4.7.0 TLS not available due to local problem"}}}),
         "Server smtp.test refused STARTTLS (\"454 4.7.0 TLS not available due to local "
         "problem\")"},
        {"handshake failed",
         Join({Greeting("250-smtp.test"),
               {{Turn::Server, "250 STARTTLS"},
                {Turn::Client, "STARTTLS"},
                {Turn::Server, "220 Ready"},
                {Turn::StartTls, "Secure connection to smtp.test failed: bad certificate"}}}),
         "Secure connection to smtp.test failed: bad certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is not reset between cases, so earlier messages stay in the queue. The order
        // names only the new number.
        const int number = Queue(kSimple);
        const SendOutcome outcome = Send(c.rows, {number});
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_EQ(outcome.text, c.error);
        EXPECT_TRUE(StillQueued(number));
    }
}

// Messages no longer queued (delivered or deleted since the order was made) are not sent; an
// unreadable one is reported and the order goes on.
TEST_F(SmtpSessionTest, OnlyMessagesStillQueuedAreSentAndAnUnreadableOneIsReported) {
    // Checked in order: a message whose reading fails with the given reason, a number with no
    // queued message, and one that is sent.
    const int unreadable = Queue(kSimple);
    host.unreadable[unreadable] = "the folder is damaged";
    const int gone = 40;
    const int queued = Queue(kSimple);
    const SendOutcome outcome =
        Send(Join({Greeting(), SimpleMessage(), Quit()}), {unreadable, gone, queued});
    EXPECT_EQ(outcome.end, SessionEnd::Finished);
    EXPECT_EQ(outcome.sent, 1);
    EXPECT_EQ(host.filed, std::vector<int>{queued});
    // The unreadable message yields an error that carries the host's reason in parentheses, and
    // the order goes on. The number with no queued message yields no error at all.
    EXPECT_EQ(host.errors,
              "The following error occured: \r\n   E-Mail 1: Outbox message 2 could not be read "
              "(the folder is damaged).\r\n\r\n");
    // The count runs over all three numbers in the order, so the one message sent is reported as
    // mail 3 of 3.
    EXPECT_EQ(host.statuses.back(), "Sending mail 3 of 3...");
}

}  // namespace
}  // namespace orv::smtp
