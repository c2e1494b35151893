// The send session over a real socket against servers that misbehave: every case ends by a
// cap or a deadline with a text that says what happened, never by hanging or growing without
// end. The desktop's clock runs a second per look, so minutes of waiting pass in moments; every
// "No answer" question is answered with Wait, so only the session's own limits can end a case.
#include <gtest/gtest.h>

#include "support/hostile_smtp.h"
#include "support/recording_send_host.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/channel/socket_channel.h"
#include "transport/smtp/smtp_session.h"

namespace orv::smtp {
namespace {

using test::Hostility;
using transport::SessionEnd;

// Queues a message with a body of the given size; its number.
int Queue(test::RecordingSendHost& host, std::size_t bodyBytes) {
    std::string body;
    while (body.size() < bodyBytes) body += std::string(76, 'b') + "\r\n";
    return host.Queue(
        "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\nSubject: Hi\r\n"
        "X-Unsent: 1;k0001\r\nMessage-ID: <1@home.test>\r\n\r\n" +
        body);
}

struct HostileCase {
    const char* name;
    Hostility hostility;
    std::size_t bodyBytes;
    bool finished;
    std::string text;  // the error text, or the result text of a finished order
    int sent;
    int refused;
};

const std::string kFinished = "Sending mail from Work finished.";
const std::string kClosed = "; the connection was closed";
const std::string kLate = "The server 127.0.0.1 did not complete its reply in time" + kClosed;

class SmtpHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SmtpHostileTest, EndsWithATrueTextWithinItsLimits) {
    const HostileCase& c = GetParam();
    test::TempHome home;
    test::ScriptedDesktop desktop;
    desktop.tickStep = 1000;
    test::HostileSmtpServer server(c.hostility);
    Account account;
    account.key = "k0001";
    account.name = "Work";
    account.smtpServer = "127.0.0.1";
    account.smtpPort = server.port();
    account.mailAddress = "me@home.test";
    test::RecordingSendHost host;
    const int number = Queue(host, c.bodyBytes);

    channel::CancelToken cancel;
    channel::SocketChannel channel(cancel);
    const SendOutcome outcome = SendMail(channel, cancel, account, {number}, host);

    EXPECT_EQ(outcome.end, c.finished ? SessionEnd::Finished : SessionEnd::Failed);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.sent, c.sent);
    EXPECT_EQ(outcome.refused, c.refused);
    EXPECT_FALSE(cancel.requested());
    // Nothing is lost: what the server did not accept stays queued.
    EXPECT_EQ(host.StillQueued(number), c.sent == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpHostileTest,
    ::testing::Values(
        HostileCase{"EndlessContinuation", Hostility::EndlessContinuation, 100, false,
                    "The server 127.0.0.1 sent a reply of more than 500 lines or 64 KB" + kClosed,
                    0, 0},
        HostileCase{"TrickledContinuation", Hostility::TrickledContinuation, 100, false, kLate, 0,
                    0},
        HostileCase{"TrickledEmptyLines", Hostility::TrickledEmptyLines, 100, false, kLate, 0, 0},
        HostileCase{"SilentAfterGreeting", Hostility::SilentAfterGreeting, 100, false, kLate, 0, 0},
        HostileCase{"HugeLine", Hostility::HugeLine, 100, false,
                    "The server 127.0.0.1 sent a line longer than 4 MB" + kClosed, 0, 0},
        HostileCase{"BareLineFeeds", Hostility::BareLineFeeds, 100, true, kFinished, 1, 0},
        HostileCase{"RefusesRecipients", Hostility::RefusesRecipients, 100, true, kFinished, 0, 1},
        HostileCase{"RefusesEndOfText", Hostility::RefusesEndOfText, 100, true, kFinished, 0, 1},
        // Far more than the sockets of both ends hold, so the writes must stall.
        HostileCase{"StopsReadingInData", Hostility::StopsReadingInData, 32 << 20, false,
                    "The server 127.0.0.1 took no data for 60 seconds" + kClosed, 0, 0}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orv::smtp
