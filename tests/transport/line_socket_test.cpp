// The line socket layer against servers on 127.0.0.1 that each test starts itself.
#include "transport/line_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/activity_log.h"
#include "core/helpers.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/loopback_server.h"
#include "transport/test_certificates.h"
#include "transport/tls_client.h"

namespace orv::test {
namespace {

// Every server in these tests binds to the IPv4 loopback, and the expected error and log texts
// below contain this same address, so changing it means changing those strings too.
const std::string kLoopback = "127.0.0.1";

// Records the clock at every message box, so tests can see when the question came.
class ClockedDesktop : public ScriptedDesktop {
  public:
    // One entry per message box, in call order, so boxTimes[i] is the clock value when
    // desk.boxes[i] was shown.
    std::vector<std::int64_t> boxTimes;
    std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText) override {
        // Recorded before delegating, so the time is taken before the scripted answer is given.
        boxTimes.push_back(clock);
        return ScriptedDesktop::OrvMsgBox(prompt, buttons, title, extra, extraText);
    }
};

class LineSocketTest : public ::testing::Test {
  protected:
    // The cancel flag lives outside the fixture and is read by the socket layer, so each test
    // starts not cancelled.
    void SetUp() override { SetCancelRequested(false); }
    // Disconnects first so no connection carries into the next test, then clears the cancel flag
    // and the extra certificate authority that the TLS tests set.
    void TearDown() override {
        Disconnect();
        SetCancelRequested(false);
        SetExtraTrustedCertificates("");
    }
    // ConnectSocket returns "" on success and an error text otherwise; ASSERT ends the test at
    // once when the connection fails.
    void connectTo(const LoopbackServer& server) {
        ASSERT_EQ(ConnectSocket(kLoopback, server.port()), "");
    }
    // Waits for the server's script to end and returns what it received.
    static std::string ServerReceived(LoopbackServer& server) {
        // The disconnect must come first: scripts that drain until closed end only when the client
        // closes, so joining the server before it would wait for the server's 10-second read
        // limit.
        Disconnect();
        return server.finish();
    }

    TempHome home;
    ClockedDesktop desk;
};

// Reads until the client closes, so the server records everything that was sent.
void DrainUntilClosed(ServerSide& side) {
    // readBytes comes back empty only once the connection has ended, so this loop ends exactly
    // when the client disconnects.
    while (!side.readBytes(4096).empty()) {
    }
}

// A bare LF ends a line, a lone CR inside a line does not ("fourth\rstill"), CR LF CR LF gives an
// empty line, and text with no line end is never returned as a line.
TEST_F(LineSocketTest, LinesEndInCrLfOrBareLfAndUnfinishedTextStaysBuffered) {
    LoopbackServer server([](ServerSide& side) {
        side.send("first\r\nsecond\nthird\r\nfourth\rstill\r\n\r\nunfinished");
        DrainUntilClosed(side);
    });
    connectTo(server);
    for (const char* expected : {"first", "second", "third", "fourth\rstill", ""}) {
        EXPECT_EQ(OptWaitLine(), expected);
    }
    // Asked twice to show that a failed GetLine leaves the unfinished text in the buffer instead
    // of using it up.
    EXPECT_EQ(GetLine(), kNoLine);
    EXPECT_EQ(GetLine(), kNoLine);
    EXPECT_EQ(TakeReceived(), "unfinished");
    // The data was there at once, so no wait lasted long enough to ask the user anything.
    EXPECT_TRUE(desk.boxes.empty());
}

TEST_F(LineSocketTest, SendLinePutsExactlyTheLineAndCrLfOnTheWire) {
    LoopbackServer server(DrainUntilClosed);
    connectTo(server);
    SendLine("QUIT");
    EXPECT_EQ(ServerReceived(server), "QUIT\r\n");
}

TEST_F(LineSocketTest, SendLineWritesEveryByteOfALineLargerThanTheSocketTakesAtOnce) {
    // At 6 MiB a single write cannot take the whole line, so the equality checks that every
    // partial write was continued.
    const std::string line(6 * 1024 * 1024, 'x');
    LoopbackServer server(DrainUntilClosed);
    connectTo(server);
    SendLine(line);
    EXPECT_EQ(ServerReceived(server), line + "\r\n");
}

TEST_F(LineSocketTest, MultiMegabyteTransferReadInBulkAndLineByLine) {
    std::string body;
    std::size_t bodyLines = 0;
    // Adds lines until the body reaches 8 MiB; bodyLines keeps the count for the line-by-line
    // pass.
    for (; body.size() < 8 * 1024 * 1024; ++bodyLines) {
        body += "line " + std::to_string(bodyLines) + " of the message body, long enough\r\n";
    }
    LoopbackServer server([&](ServerSide& side) {
        side.send("+OK\r\n" + body + ".\r\n");
        // The body is sent again only after AGAIN arrives, so the second pass starts with nothing
        // read ahead.
        if (side.readLine() == "AGAIN") side.send(body);
        DrainUntilClosed(side);
    });
    connectTo(server);
    ASSERT_EQ(OptWaitLine(), "+OK");
    // Bulk mode: TakeReceived hands over whatever is buffered; the loop ends on the "\r\n.\r\n"
    // terminator or when the connection drops, so a short transfer cannot hang the test.
    std::string collected;
    while (!collected.ends_with("\r\n.\r\n") && ReallyConnected()) collected += TakeReceived();
    EXPECT_EQ(collected, body + ".\r\n");

    // Taken line by line, the buffer reads ahead only a bounded amount.
    SendLine("AGAIN");
    // After each line ReceivedLength shows how much is still buffered; with 8 MiB sent, a buffer
    // that read everything ahead would exceed the 1 MiB bound checked at the end.
    std::size_t longestBuffer = 0;
    std::string line;
    for (std::size_t i = 0; i < bodyLines; ++i) {
        line = OptWaitLine();
        ASSERT_NE(line, kNoLine) << "line " << i;
        longestBuffer = std::max(longestBuffer, ReceivedLength());
    }
    EXPECT_EQ(line, "line " + std::to_string(bodyLines - 1) + " of the message body, long enough");
    EXPECT_LE(longestBuffer, 1024u * 1024u);
}

// The line is 1 MiB, as large as the read-ahead bound above, so reading it needs the buffer to
// grow past that bound.
TEST_F(LineSocketTest, ALineLongerThanTheReadAheadIsStillRead) {
    const std::string longLine(1024 * 1024, 'L');
    LoopbackServer server([&](ServerSide& side) {
        side.send(longLine + "\r\nshort\r\n");
        DrainUntilClosed(side);
    });
    connectTo(server);
    // With the scripted clock moving 1000 per step and Cancel scripted as the answer, a read that
    // stalled long enough to ask would cancel and fail the checks below.
    desk.tickStep = 1000;
    desk.boxAnswers = {"2;"};
    EXPECT_EQ(OptWaitLine(), longLine);
    EXPECT_EQ(OptWaitLine(), "short");
    EXPECT_TRUE(desk.boxes.empty());
}

// The server never sends a line; the first box is answered Wait ("1;") and the second Cancel
// ("2;"), so exactly two questions are asked.
TEST_F(LineSocketTest, NoAnswerForSixtySecondsAsksWaitOrCancel) {
    LoopbackServer server(DrainUntilClosed);
    connectTo(server);
    desk.tickStep = 1000;
    desk.boxAnswers = {"1;", "2;"};
    EXPECT_EQ(OptWaitLine(), kNoLine);
    ASSERT_EQ(desk.boxes.size(), 2u);
    EXPECT_EQ(desk.boxes[0].prompt,
              "The server hasn't answered for more than 60 seconds. Do you want to cancel the "
              "connection or to wait?");
    EXPECT_EQ(desk.boxes[0].title, "No answer");
    EXPECT_EQ(desk.boxes[0].buttons, "Wait;Cancel");
    // Choosing Wait starts the time limit over, so the second box comes more than a full limit
    // after the first.
    EXPECT_GT(desk.boxTimes[1] - desk.boxTimes[0], kAnswerTimeLimitMs) << "Wait restarts the time";
    EXPECT_TRUE(CancelRequested());

    // The run stays cancelled: the next wait ends at once, even with a line there.
    EXPECT_EQ(OptWaitLine(), kNoLine);
    // No third box is shown: the cancelled wait returns before timing anything.
    EXPECT_EQ(desk.boxes.size(), 2u);
}

TEST_F(LineSocketTest, CancelFlagDropsALineThatIsAlreadyThere) {
    LoopbackServer server([](ServerSide& side) {
        side.send("+OK\r\n");
        DrainUntilClosed(side);
    });
    connectTo(server);
    // Gives "+OK\r\n" time to reach the client, so the line is already there when the cancel flag
    // is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SetCancelRequested(true);
    EXPECT_EQ(OptWaitLine(), kNoLine);
    SetCancelRequested(false);
    // Once the flag is cleared, GetLine finds nothing, so the cancelled OptWaitLine used up the
    // line instead of leaving it buffered.
    EXPECT_EQ(GetLine(), kNoLine) << "the line read in the cancelled pass is dropped";
}

TEST_F(LineSocketTest, ServerEndingTheConnectionEndsTheWaitAtOnce) {
    // reset chooses an RST instead of an orderly FIN; endText is the prefix ConnectionEndText must
    // start with, and after the "(" of the lost-connection text comes a reason that can vary.
    struct Case {
        bool reset;
        std::string endText;
    };
    for (const Case& c : {Case{false, "The server 127.0.0.1 closed the connection"},
                          Case{true, "The connection to 127.0.0.1 was lost ("}}) {
        SCOPED_TRACE(c.endText);
        LoopbackServer server([&](ServerSide& side) {
            side.send("+OK last words\r\n");
            // The server ends the connection only after reading STAT, so the end arrives while the
            // client is waiting for an answer.
            side.readLine();
            c.reset ? side.reset() : side.close();
        });
        connectTo(server);
        desk.tickStep = 1000;
        desk.boxAnswers = {"2;"};
        EXPECT_EQ(OptWaitLine(), "+OK last words");
        SendLine("STAT");
        // The end stops the wait at once, even though the scripted clock would otherwise reach the
        // 60-second question.
        EXPECT_EQ(OptWaitLine(), kNoLine);
        EXPECT_TRUE(desk.boxes.empty()) << "no 60-second question for a closed connection";
        EXPECT_FALSE(CancelRequested());
        EXPECT_FALSE(ReallyConnected());
        EXPECT_TRUE(ConnectionEndText().starts_with(c.endText)) << ConnectionEndText();
        // A later WaitLine on the ended connection also returns no line.
        EXPECT_EQ(WaitLine(), kNoLine);
        // The fixture lives across both cases, so each pass joins its server, disconnects and
        // stops the clock before the next one.
        server.finish();
        Disconnect();
        desk.tickStep = 0;
    }
}

// The bound port that never listens refuses at once; the stalled port never completes, so that
// attempt ends only when the scripted clock passes kAnswerTimeLimitMs.
TEST_F(LineSocketTest, ConnectFailuresGiveTheirTexts) {
    RefusingPort refusing;
    EXPECT_EQ(ConnectSocket(kLoopback, refusing.port()), "Error connecting host 127.0.0.1");

    StalledPort stalled;
    desk.tickStep = 1000;
    EXPECT_EQ(ConnectSocket(kLoopback, stalled.port()), "Can't establish connection to 127.0.0.1");
    EXPECT_GT(desk.clock, kAnswerTimeLimitMs);

    // With the clock stopped the time limit can no longer end the attempt, so only the cancel flag
    // can give kUserCanceled.
    desk.tickStep = 0;
    SetCancelRequested(true);
    EXPECT_EQ(ConnectSocket(kLoopback, stalled.port()), kUserCanceled);
    EXPECT_FALSE(ReallyConnected());
}

// The wire must carry every secret unchanged while the log masks the arguments of PASS and AUTH
// PLAIN and every line sent as LogAs::Secret; AUTH LOGIN has no argument and is logged as it is.
TEST_F(LineSocketTest, ActivityLogShowsTheConversationButNoSecret) {
    LoopbackServer server([](ServerSide& side) {
        side.send("+OK hello\r\n");
        DrainUntilClosed(side);
    });
    // The log is opened before connecting, so the connect line is in it.
    OpenActivityLog();
    connectTo(server);
    ASSERT_EQ(OptWaitLine(), "+OK hello");
    SendLine("USER joe");
    SendLine("PASS Secr3t!");
    SendLine("AUTH PLAIN AGqdMXEMDEHhP0Zv");
    SendLine("AUTH LOGIN");
    SendLine("U2VjcjN0IQ==", LogAs::Secret);
    const std::string wire = ServerReceived(server);
    // ServerReceived has already disconnected, so the log also holds the Disconnected line.
    CloseActivityLog();

    EXPECT_EQ(wire,
              "USER joe\r\nPASS Secr3t!\r\nAUTH PLAIN AGqdMXEMDEHhP0Zv\r\nAUTH LOGIN\r\n"
              "U2VjcjN0IQ==\r\n");
    const std::string log = TempHome::ReadFile(ActivityLogPath());
    for (const char* expected :
         {"*** Connected to 127.0.0.1 ***\r\n", "Server (buffered): +OK hello\r\n",
          "Server (GetLine transmitted): +OK hello\r\n", "OrvMail: USER joe\r\n",
          "OrvMail: PASS ****\r\n", "OrvMail: AUTH PLAIN ****\r\n", "OrvMail: AUTH LOGIN\r\n",
          "OrvMail: ****\r\n", "*** Disconnected *** \r\n"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    }
    // Each secret is searched for anywhere in the log, so a mask that left part of it in place
    // would fail.
    for (const char* secret : {"Secr3t", "AGqdMXEMDEHhP0Zv", "U2VjcjN0IQ=="}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

// Three cases: a trusted authority with a matching IP name connects; the same certificate without
// trust is refused; a trusted certificate naming another host is refused.
TEST_F(LineSocketTest, TlsFromTheStartVerifiesTheCertificateAndHostName) {
    struct Case {
        std::string subjectAltName;
        bool trustAuthority;
        std::string outcome;  // "" for success, else the start of the failure text
    };
    const std::string refused =
        "Secure connection to 127.0.0.1 failed: the server's certificate "
        "was refused (";
    for (const Case& c : {Case{"IP:127.0.0.1", true, ""}, Case{"IP:127.0.0.1", false, refused},
                          Case{"DNS:other.test", true, refused}}) {
        SCOPED_TRACE(c.subjectAltName + (c.trustAuthority ? " trusted" : " untrusted"));
        const TestCertificates certificates = MakeTestCertificates(home.path(), c.subjectAltName);
        // An empty value removes the extra authority, so the test certificate is not trusted in
        // that case.
        SetExtraTrustedCertificates(c.trustAuthority ? certificates.authorityFile : "");
        LoopbackServer server(
            [](ServerSide& side) {
                // When the client refuses the handshake, the script ends without sending anything.
                if (!side.startTls()) return;
                side.send("+OK secure hello\r\n");
                DrainUntilClosed(side);
            },
            &certificates);
        // Security::Tls runs the handshake right after the TCP connect, before any line is
        // exchanged.
        const std::string outcome = ConnectSocket(kLoopback, server.port(), Security::Tls);
        if (c.outcome.empty()) {
            ASSERT_EQ(outcome, "");
            EXPECT_TRUE(ConnectionSecure());
            EXPECT_EQ(OptWaitLine(), "+OK secure hello");
            SendLine("QUIT");
            EXPECT_EQ(ServerReceived(server), "QUIT\r\n");
        } else {
            EXPECT_TRUE(outcome.starts_with(c.outcome)) << outcome;
            // A refused certificate leaves no open connection behind.
            EXPECT_FALSE(ReallyConnected());
        }
    }
}

TEST_F(LineSocketTest, StartTlsDiscardsWhatTheServerSentBeforeTheHandshake) {
    const TestCertificates certificates = MakeTestCertificates(home.path(), "IP:127.0.0.1");
    SetExtraTrustedCertificates(certificates.authorityFile);
    LoopbackServer server(
        [](ServerSide& side) {
            side.send("+OK ready\r\n");
            if (side.readLine() != "STLS") return;
            // The second line is sent in plain text after the go-ahead, so the client has it
            // buffered when the handshake begins.
            side.send("+OK Begin TLS negotiation\r\n+OK injected before the handshake\r\n");
            if (!side.startTls()) return;
            if (side.readLine() == "CAPA") side.send("+OK over TLS\r\n");
            DrainUntilClosed(side);
        },
        &certificates);
    connectTo(server);
    ASSERT_EQ(OptWaitLine(), "+OK ready");
    SendLine("STLS");
    ASSERT_EQ(OptWaitLine(), "+OK Begin TLS negotiation");
    // StartTls reports success with "" as ConnectSocket does; it must drop the buffered plain-text
    // line.
    ASSERT_EQ(StartTls(), "");
    EXPECT_TRUE(ConnectionSecure());
    SendLine("CAPA");
    // Getting the TLS answer here rather than the injected line shows that the buffered plain text
    // was discarded.
    EXPECT_EQ(OptWaitLine(), "+OK over TLS");
}

}  // namespace
}  // namespace orv::test
