// The socket channel against servers on 127.0.0.1 that each test starts itself.
#include "transport/channel/socket_channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "core/activity_log.h"
#include "core/helpers.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/channel/tcp_connector.h"
#include "transport/channel/tls_client.h"
#include "transport/loopback_server.h"
#include "transport/test_certificates.h"

namespace orv::test {
namespace {

using channel::CancelToken;
using channel::kAnswerTimeLimitMs;
using channel::kUserCanceled;
using channel::LineChannel;
using channel::LogAs;
using channel::SocketChannel;

const std::string kLoopback = "127.0.0.1";

// Records the clock at every message box, so tests can see when the question came.
class ClockedDesktop : public ScriptedDesktop {
  public:
    // One entry per message box, in the order the boxes were opened, so boxTimes[i] belongs to
    // desk.boxes[i].
    std::vector<std::int64_t> boxTimes;
    std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText) override {
        // The clock is taken before the scripted base answers, so the entry is the moment the
        // question was put.
        boxTimes.push_back(clock);
        return ScriptedDesktop::OrvMsgBox(prompt, buttons, title, extra, extraText);
    }
};

// Each test gets a new temporary home, scripted desktop, cancel token and channel. Members are
// built in declaration order, so cancel exists before socketChannel is constructed from it.
class SocketChannelTest : public ::testing::Test {
  protected:
    // A failed ASSERT here only leaves this helper; the calling test goes on to its next line.
    void connectTo(const LoopbackServer& server) {
        // connect returns an empty string on success and otherwise the failure text shown to the
        // user.
        ASSERT_EQ(channel.connect(kLoopback, server.port()), "");
    }
    // Waits for the server's script to end and returns what it received.
    std::string serverReceived(LoopbackServer& server) {
        // Closing first lets a DrainUntilClosed script see end of stream. Without it, finish would
        // keep waiting on a script that is still reading.
        channel.close();
        return server.finish();
    }

    TempHome home;
    ClockedDesktop desk;
    CancelToken cancel;
    SocketChannel socketChannel{cancel};
    // The tests use the channel as a session does, through its interface.
    LineChannel& channel = socketChannel;
};

// Reads until the client closes, so the server records everything that was sent.
void DrainUntilClosed(ServerSide& side) {
    // readBytes reads up to 4096 bytes per call and returns nothing once the client has closed,
    // which ends the loop.
    while (!side.readBytes(4096).empty()) {
    }
}

TEST_F(SocketChannelTest, LinesEndInCrLfOrBareLfAndUnfinishedTextStaysBuffered) {
    LoopbackServer server([](ServerSide& side) {
        // The bare CR in "fourth\rstill" does not end a line, "\r\n\r\n" yields one empty line,
        // and "unfinished" has no line end at all.
        side.send("first\r\nsecond\nthird\r\nfourth\rstill\r\n\r\nunfinished");
        DrainUntilClosed(side);
    });
    connectTo(server);
    // The last expected value, "", is the empty line between the two consecutive CRLFs.
    for (const char* expected : {"first", "second", "third", "fourth\rstill", ""}) {
        EXPECT_EQ(channel.optWaitLine(), expected);
    }
    // getLine does not wait. With only an unterminated tail buffered it returns kNoLine, and
    // calling it again leaves the tail in place.
    EXPECT_EQ(channel.getLine(), kNoLine);
    EXPECT_EQ(channel.getLine(), kNoLine);
    // takeReceived hands over the raw buffered bytes, including text that has no line end.
    EXPECT_EQ(channel.takeReceived(), "unfinished");
    EXPECT_TRUE(desk.boxes.empty());
}

TEST_F(SocketChannelTest, SendLinePutsExactlyTheLineAndCrLfOnTheWire) {
    LoopbackServer server(DrainUntilClosed);
    connectTo(server);
    channel.sendLine("QUIT");
    EXPECT_EQ(serverReceived(server), "QUIT\r\n");
}

TEST_F(SocketChannelTest, SendLineWritesEveryByteOfALineLargerThanTheSocketTakesAtOnce) {
    // A 6 MiB line is far more than one send call normally accepts, so sendLine has to loop over
    // partial writes until every byte is out.
    const std::string line(6 * 1024 * 1024, 'x');
    LoopbackServer server(DrainUntilClosed);
    connectTo(server);
    channel.sendLine(line);
    EXPECT_EQ(serverReceived(server), line + "\r\n");
}

TEST_F(SocketChannelTest, MultiMegabyteTransferReadInBulkAndLineByLine) {
    std::string body;
    std::size_t bodyLines = 0;
    // Builds at least 8 MiB of CRLF-ended lines. bodyLines counts them for the line-by-line pass
    // below.
    for (; body.size() < 8 * 1024 * 1024; ++bodyLines) {
        body += "line " + std::to_string(bodyLines) + " of the message body, long enough\r\n";
    }
    LoopbackServer server([&](ServerSide& side) {
        // The first transfer is framed by a leading "+OK" line and a closing "." line. The second
        // copy is sent only after the client asks with AGAIN, and it has no closing line.
        side.send("+OK\r\n" + body + ".\r\n");
        if (side.readLine() == "AGAIN") side.send(body);
        DrainUntilClosed(side);
    });
    connectTo(server);
    ASSERT_EQ(channel.optWaitLine(), "+OK");
    std::string collected;
    // takeReceived returns whatever chunk has arrived, so the loop runs until the terminating
    // CRLF.CRLF is seen or the connection drops.
    while (!collected.ends_with("\r\n.\r\n") && channel.connected())
        collected += channel.takeReceived();
    // The exact match shows the bulk reads returned no byte twice, and that the "+OK" line already
    // taken by optWaitLine is not in them.
    EXPECT_EQ(collected, body + ".\r\n");

    // Taken line by line, the buffer reads ahead only a bounded amount.
    channel.sendLine("AGAIN");
    std::size_t longestBuffer = 0;
    std::string line;
    for (std::size_t i = 0; i < bodyLines; ++i) {
        line = channel.optWaitLine();
        ASSERT_NE(line, kNoLine) << "line " << i;
        // The buffer length is sampled after each line to measure how far the channel read ahead
        // of what was taken.
        longestBuffer = std::max(longestBuffer, channel.receivedLength());
    }
    EXPECT_EQ(line, "line " + std::to_string(bodyLines - 1) + " of the message body, long enough");
    EXPECT_LE(longestBuffer, 1024u * 1024u);
}

TEST_F(SocketChannelTest, ALineLongerThanTheReadAheadIsStillRead) {
    // One 1 MiB line plus its CRLF is larger than the 1 MiB bound checked above, so the channel
    // must keep reading past that bound until the line ends.
    const std::string longLine(1024 * 1024, 'L');
    LoopbackServer server([&](ServerSide& side) {
        side.send(longLine + "\r\nshort\r\n");
        DrainUntilClosed(side);
    });
    connectTo(server);
    // Each tick moves the scripted clock 1000 ms. If the long read were counted as silence, a box
    // would open and the scripted "2;" would cancel; the empty box list shows it never did.
    desk.tickStep = 1000;
    desk.boxAnswers = {"2;"};
    EXPECT_EQ(channel.optWaitLine(), longLine);
    EXPECT_EQ(channel.optWaitLine(), "short");
    EXPECT_TRUE(desk.boxes.empty());
}

TEST_F(SocketChannelTest, NoAnswerForSixtySecondsAsksWaitOrCancel) {
    LoopbackServer server(DrainUntilClosed);
    connectTo(server);
    // With 1000 ms per tick the 60-second limit passes after a few dozen ticks. The answers are
    // used in order: "1;" picks Wait and "2;" picks Cancel.
    desk.tickStep = 1000;
    desk.boxAnswers = {"1;", "2;"};
    // The second box is answered with Cancel, so the wait returns kNoLine without a line.
    EXPECT_EQ(channel.optWaitLine(), kNoLine);
    ASSERT_EQ(desk.boxes.size(), 2u);
    EXPECT_EQ(desk.boxes[0].prompt,
              "The server hasn't answered for more than 60 seconds. Do you want to cancel the "
              "connection or to wait?");
    EXPECT_EQ(desk.boxes[0].title, "No answer");
    EXPECT_EQ(desk.boxes[0].buttons, "Wait;Cancel");
    // The time between the two boxes being longer than the limit shows that Wait starts a new full
    // period instead of asking again at once.
    EXPECT_GT(desk.boxTimes[1] - desk.boxTimes[0], kAnswerTimeLimitMs) << "Wait restarts the time";
    // Cancel sets the shared token, not only the end of this one wait.
    EXPECT_TRUE(cancel.requested());

    // The run stays cancelled: the next wait ends at once, even with a line there.
    EXPECT_EQ(channel.optWaitLine(), kNoLine);
    EXPECT_EQ(desk.boxes.size(), 2u);
}

TEST_F(SocketChannelTest, ASlowServerThatKeepsSendingIsNeverAskedAbout) {
    // 154 bytes sent one per 30 ms take about 4.6 s of real time, while the scripted clock runs
    // far ahead of that.
    const std::string line = "+OK " + std::string(150, 'x');
    LoopbackServer server([&](ServerSide& side) {
        for (const char c : line) {
            side.send(std::string(1, c));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        side.send("\r\n");
        DrainUntilClosed(side);
    });
    connectTo(server);
    desk.tickStep = 500;
    desk.boxAnswers = {"2;"};
    EXPECT_EQ(channel.optWaitLine(), line);
    // The clock passed twice the limit and still no box opened, so each arriving byte restarts the
    // no-answer count.
    EXPECT_GT(desk.clock, 2 * kAnswerTimeLimitMs) << "the line took minutes on the clock";
    EXPECT_TRUE(desk.boxes.empty());
}

TEST_F(SocketChannelTest, CancelFlagDropsALineThatIsAlreadyThere) {
    LoopbackServer server([](ServerSide& side) {
        side.send("+OK\r\n");
        DrainUntilClosed(side);
    });
    connectTo(server);
    // The pause gives "+OK" time to reach the client's socket before the token is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.request();
    EXPECT_EQ(channel.optWaitLine(), kNoLine);
    cancel.reset();
    // After the reset, getLine finds nothing, so the line read during the cancelled pass was
    // thrown away rather than kept in the buffer.
    EXPECT_EQ(channel.getLine(), kNoLine) << "the line read in the cancelled pass is dropped";
}

TEST_F(SocketChannelTest, ServerEndingTheConnectionEndsTheWaitAtOnce) {
    // reset chooses an abortive reset instead of an orderly close. endText is the expected start
    // of channel.endText().
    struct Case {
        bool reset;
        std::string endText;
    };
    for (const Case& c : {Case{false, "The server 127.0.0.1 closed the connection"},
                          Case{true, "The connection to 127.0.0.1 was lost ("}}) {
        SCOPED_TRACE(c.endText);
        LoopbackServer server([&](ServerSide& side) {
            side.send("+OK last words\r\n");
            // The server waits for the client's STAT, so the first line is delivered before the
            // connection ends.
            side.readLine();
            c.reset ? side.reset() : side.close();
        });
        connectTo(server);
        // A fast clock with a scripted Cancel makes any wait for the time limit visible as a box,
        // instead of letting the test hang.
        desk.tickStep = 1000;
        desk.boxAnswers = {"2;"};
        EXPECT_EQ(channel.optWaitLine(), "+OK last words");
        channel.sendLine("STAT");
        EXPECT_EQ(channel.optWaitLine(), kNoLine);
        EXPECT_TRUE(desk.boxes.empty()) << "no 60-second question for a closed connection";
        EXPECT_FALSE(cancel.requested());
        EXPECT_FALSE(channel.connected());
        EXPECT_TRUE(channel.endText().starts_with(c.endText)) << channel.endText();
        // A wait that does not read optionally also returns kNoLine at once on a connection that
        // has ended.
        EXPECT_EQ(channel.waitLine(), kNoLine);
        // The same channel and desktop are reused by the next case, so the server is finished, the
        // channel closed and the clock step cleared here.
        server.finish();
        channel.close();
        desk.tickStep = 0;
    }
}

TEST_F(SocketChannelTest, ConnectFailuresGiveTheirTexts) {
    RefusingPort refusing;
    // A refused port fails at once with the host-error text.
    EXPECT_EQ(channel.connect(kLoopback, refusing.port()), "Error connecting host 127.0.0.1");

    StalledPort stalled;
    desk.tickStep = 1000;
    // A port that never completes the connect makes connect give up with this text once the time
    // limit has passed on the clock.
    EXPECT_EQ(channel.connect(kLoopback, stalled.port()),
              "Can't establish connection to 127.0.0.1");
    EXPECT_GT(desk.clock, kAnswerTimeLimitMs);

    // With a step of 0 the scripted clock stands still, so only the token, which is already set,
    // can end this attempt.
    desk.tickStep = 0;
    cancel.request();
    EXPECT_EQ(channel.connect(kLoopback, stalled.port()), kUserCanceled);
    EXPECT_FALSE(channel.connected());
}

TEST_F(SocketChannelTest, EachChannelHasItsOwnConnectionAndWatchesItsOwnToken) {
    LoopbackServer first([](ServerSide& side) {
        side.send("+OK first\r\n");
        DrainUntilClosed(side);
    });
    LoopbackServer second([](ServerSide& side) {
        side.send("+OK second\r\n");
        DrainUntilClosed(side);
    });
    // A separate token for the second channel, so cancelling it must not touch the fixture's
    // channel.
    CancelToken otherCancel;
    SocketChannel other(otherCancel);
    connectTo(first);
    // The second channel passes Security::Plain and LogAs::Text explicitly, while the fixture's
    // calls rely on the defaults.
    ASSERT_EQ(other.connect(kLoopback, second.port(), Security::Plain), "");
    other.sendLine("TWO", LogAs::Text);
    channel.sendLine("ONE");

    // Only other's token is set. Its wait ends empty, while the fixture's channel, on its own
    // token, still reads its line.
    otherCancel.request();
    EXPECT_EQ(other.optWaitLine(), kNoLine);
    EXPECT_EQ(channel.optWaitLine(), "+OK first");
    // Each server received only the line sent by its own channel.
    EXPECT_EQ(serverReceived(first), "ONE\r\n");
    other.close();
    EXPECT_EQ(second.finish(), "TWO\r\n");
}

TEST_F(SocketChannelTest, ActivityLogShowsTheConversationButNoSecret) {
    LoopbackServer server([](ServerSide& side) {
        side.send("+OK hello\r\n");
        DrainUntilClosed(side);
    });
    // The log is opened before connect so that the "Connected" entry is recorded.
    OpenActivityLog();
    connectTo(server);
    ASSERT_EQ(channel.optWaitLine(), "+OK hello");
    channel.sendLine("USER joe");
    channel.sendLine("PASS Secr3t!");
    channel.sendLine("AUTH PLAIN AGqdMXEMDEHhP0Zv");
    channel.sendLine("AUTH LOGIN");
    // LogAs::Secret masks the whole line, which fits a line that carries nothing but a credential.
    channel.sendLine("U2VjcjN0IQ==", LogAs::Secret);
    const std::string wire = serverReceived(server);
    CloseActivityLog();

    // The wire carries every line unmasked; masking only changes what the log shows.
    EXPECT_EQ(wire,
              "USER joe\r\nPASS Secr3t!\r\nAUTH PLAIN AGqdMXEMDEHhP0Zv\r\nAUTH LOGIN\r\n"
              "U2VjcjN0IQ==\r\n");
    const std::string log = TempHome::ReadFile(ActivityLogPath());
    // PASS and AUTH PLAIN keep their command word and mask the rest, the Secret line becomes
    // "****", and "AUTH LOGIN" stays readable. The Disconnected entry is matched with the space
    // before its CRLF.
    for (const char* expected :
         {"*** Connected to 127.0.0.1 ***\r\n", "Server (buffered): +OK hello\r\n",
          "Server (GetLine transmitted): +OK hello\r\n", "OrvMail: USER joe\r\n",
          "OrvMail: PASS ****\r\n", "OrvMail: AUTH PLAIN ****\r\n", "OrvMail: AUTH LOGIN\r\n",
          "OrvMail: ****\r\n", "*** Disconnected *** \r\n"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    }
    // None of the secret texts may appear anywhere in the log, not just in the masked entries.
    for (const char* secret : {"Secr3t", "AGqdMXEMDEHhP0Zv", "U2VjcjN0IQ=="}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

TEST_F(SocketChannelTest, TlsFromTheStartVerifiesTheCertificateAndHostName) {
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
        // The second case depends on an empty name dropping the authority that was trusted in the
        // first case.
        channel.setExtraTrustedCertificates(c.trustAuthority ? certificates.authorityFile : "");
        LoopbackServer server(
            [](ServerSide& side) {
                // The script stops if the handshake fails, so finish does not wait on a drain that
                // never starts.
                if (!side.startTls()) return;
                side.send("+OK secure hello\r\n");
                DrainUntilClosed(side);
            },
            &certificates);
        const std::string outcome = channel.connect(kLoopback, server.port(), Security::Tls);
        if (c.outcome.empty()) {
            ASSERT_EQ(outcome, "");
            EXPECT_TRUE(channel.secure());
            EXPECT_EQ(channel.optWaitLine(), "+OK secure hello");
            channel.sendLine("QUIT");
            EXPECT_EQ(serverReceived(server), "QUIT\r\n");
        } else {
            EXPECT_TRUE(outcome.starts_with(c.outcome)) << outcome;
            // A refused handshake leaves the channel disconnected, not half open.
            EXPECT_FALSE(channel.connected());
        }
    }
}

// An account's own authority is trusted by its connection alone: a channel made after one
// that trusts it, or at the same time, still refuses a server certified only by it.
TEST_F(SocketChannelTest, ExtraTrustBelongsToOneChannel) {
    // One authority and one server certificate are shared by both servers, so the only difference
    // between the two channels is the extra trust.
    const TestCertificates certificates = MakeTestCertificates(home.path(), "IP:127.0.0.1");
    const auto greet = [](ServerSide& side) {
        if (!side.startTls()) return;
        side.send("+OK secure hello\r\n");
        DrainUntilClosed(side);
    };
    LoopbackServer trustedServer(greet, &certificates);
    channel.setExtraTrustedCertificates(certificates.authorityFile);
    ASSERT_EQ(channel.connect(kLoopback, trustedServer.port(), Security::Tls), "");

    LoopbackServer otherServer(greet, &certificates);
    // The second channel watches the same token but was given no extra trust, so the authority is
    // unknown to it.
    SocketChannel other(cancel);
    const std::string outcome = other.connect(kLoopback, otherServer.port(), Security::Tls);
    EXPECT_TRUE(outcome.find("the server's certificate was refused") != std::string::npos)
        << outcome;
    // The trusted channel's connection still works after the other channel was refused.
    EXPECT_EQ(channel.optWaitLine(), "+OK secure hello");
}

TEST_F(SocketChannelTest, StartTlsDiscardsWhatTheServerSentBeforeTheHandshake) {
    const TestCertificates certificates = MakeTestCertificates(home.path(), "IP:127.0.0.1");
    channel.setExtraTrustedCertificates(certificates.authorityFile);
    LoopbackServer server(
        [](ServerSide& side) {
            side.send("+OK ready\r\n");
            if (side.readLine() != "STLS") return;
            // The second line arrives in plain text after the go-ahead but before the handshake.
            // If the channel kept it, the reply read after CAPA would be this line.
            side.send("+OK Begin TLS negotiation\r\n+OK injected before the handshake\r\n");
            if (!side.startTls()) return;
            if (side.readLine() == "CAPA") side.send("+OK over TLS\r\n");
            DrainUntilClosed(side);
        },
        &certificates);
    connectTo(server);
    ASSERT_EQ(channel.optWaitLine(), "+OK ready");
    channel.sendLine("STLS");
    ASSERT_EQ(channel.optWaitLine(), "+OK Begin TLS negotiation");
    // startTls returns an empty string on success, and it must drop whatever plain text was
    // buffered before the handshake.
    ASSERT_EQ(channel.startTls(), "");
    EXPECT_TRUE(channel.secure());
    channel.sendLine("CAPA");
    // Getting the TLS reply here, and not the injected line, shows the pre-handshake text was
    // discarded.
    EXPECT_EQ(channel.optWaitLine(), "+OK over TLS");
}

// The host's lookup runs beside the waiting loop: a resolver that does not answer leaves the
// connector in progress (the loop goes on seeing its cancel flag), and giving up never waits
// for the resolver.
TEST(TcpConnectorTest, ASlowResolverNeverHoldsTheWait) {
    // The gate blocks the resolver until the test opens it. It is held by shared_ptr, and the
    // resolver lambda copies that pointer, so a blocked lookup keeps the gate alive after its
    // connector is gone.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const auto slowResolver = [gate](const char* host, const char* service, const addrinfo* hints,
                                     addrinfo** found) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        // Once released, the resolver does a real lookup through getaddrinfo.
        return ::getaddrinfo(host, service, hints, found);
    };
    LoopbackServer server(DrainUntilClosed);
    {
        // This connector is destroyed while its lookup is still blocked. The gate opens only
        // later, so the test would hang here if destruction waited for the resolver.
        channel::TcpConnector abandoned(kLoopback, server.port(), slowResolver);
        EXPECT_EQ(abandoned.step(10), channel::TcpConnector::State::InProgress);
    }
    channel::TcpConnector connector(kLoopback, server.port(), slowResolver);
    // Every step returns while the lookup is blocked, so the caller's loop keeps control and can
    // check its cancel flag.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(connector.step(10), channel::TcpConnector::State::InProgress);
    {
        const std::lock_guard<std::mutex> lock(gate->mutex);
        // open is set under the mutex, and the wait predicate rechecks it, so a wake-up cannot be
        // lost between the check and the wait.
        gate->open = true;
    }
    // notify_all wakes both blocked resolvers, including the one whose connector was already
    // destroyed.
    gate->opened.notify_all();
    channel::TcpConnector::State state = channel::TcpConnector::State::InProgress;
    while (state == channel::TcpConnector::State::InProgress) state = connector.step(100);
    EXPECT_EQ(state, channel::TcpConnector::State::Connected);
    ::close(connector.release());
}

}  // namespace
}  // namespace orv::test
