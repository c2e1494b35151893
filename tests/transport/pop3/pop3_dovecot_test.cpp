// The receive session against a real Dovecot server on 127.0.0.1: plain, STLS and POP3S
// fetches byte for byte, refused security, and connections cut at random points.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/dovecot_server.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/channel/forwarding_channel.h"
#include "transport/channel/socket_channel.h"
#include "transport/channel/tls_client.h"
#include "transport/pop3/memory_receive_host.h"
#include "transport/pop3/pop3_session.h"
#include "transport/test_certificates.h"

namespace orv::test {
namespace {

using transport::SessionEnd;

// Mail as people send it: plain, alternative, with a base64 attachment, with lines that
// begin with periods (a lone "." too), and 8-bit text. CR LF line ends, as Dovecot serves.
std::vector<std::string> RealWorldMessages(int count, unsigned seed) {
    // The fixed seed makes the mail repeatable: the same count and seed always give the same
    // bytes, so a failing run can be replayed.
    std::mt19937 random(seed);
    // Gives a value from 0 to below - 1. For example, pick(26) is 0..25, which selects the letter
    // 'a'..'z'.
    const auto pick = [&](int below) { return static_cast<int>(random() % below); };
    std::vector<std::string> messages;
    for (int i = 0; i < count; ++i) {
        std::string head = "From: Sender " + std::to_string(i) + " <s" + std::to_string(i) +
                           "@example.com>\r\nTo: alice@example.com\r\nSubject: Message " +
                           std::to_string(i) + "\r\nDate: Mon, 12 Feb 2024 10:20:30 +0100\r\n" +
                           "Message-ID: <" + std::to_string(i) + "." + std::to_string(seed) +
                           "@example.com>\r\nMIME-Version: 1.0\r\n";
        std::string body;
        // The body has 3 to 42 lines, because pick(40) is 0..39 and 3 is added. Each line is 1 to
        // 70 copies of one lowercase letter followed by CR LF.
        for (int line = pick(40) + 3; line > 0; --line) {
            body += std::string(pick(70) + 1, static_cast<char>('a' + pick(26))) + "\r\n";
        }
        // i % 5 cycles through five shapes. Of the 300 messages in the byte-exact test, each shape
        // occurs 60 times.
        switch (i % 5) {
            case 0:
                messages.push_back(head + "Content-Type: text/plain\r\n\r\n" + body);
                break;
            case 1:
                // The body lines start with periods, including a lone "." and a "..". The server
                // has to dot-stuff these on the wire and the session has to unstuff them. The
                // final ".\r\n" makes a lone period the message's own last line, which must not be
                // taken for the end of the answer.
                messages.push_back(head + "Content-Type: text/plain\r\n\r\n.hidden\r\n.\r\n..\r\n" +
                                   body + ".\r\n");
                break;
            case 2:
                // Bytes above 127 in the body check that 8-bit text comes through unchanged.
                messages.push_back(
                    head +
                    "Content-Type: text/plain; charset=iso-8859-1\r\n"
                    "Content-Transfer-Encoding: 8bit\r\n\r\nGr\xFC\xDF\x65 aus M\xFCnchen\r\n" +
                    body);
                break;
            case 3:
                // The same body appears twice, once as text and once wrapped in a paragraph, under
                // one boundary.
                messages.push_back(head +
                                   "Content-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n"
                                   "--alt\r\nContent-Type: text/plain\r\n\r\n" +
                                   body + "--alt\r\nContent-Type: text/html\r\n\r\n<p>" + body +
                                   "</p>\r\n--alt--\r\n");
                break;
            // This is case 4. The attachment has 50 to 849 lines of 76 characters drawn from the
            // 64-character alphabet. That makes these the largest messages, at roughly 4 to 66 KB.
            default: {
                std::string attachment;
                for (int line = pick(800) + 50; line > 0; --line) {
                    for (int c = 0; c < 76; ++c) {
                        attachment +=
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[pick(
                                64)];
                    }
                    attachment += "\r\n";
                }
                messages.push_back(head +
                                   "Content-Type: multipart/mixed; boundary=\"mix\"\r\n\r\n"
                                   "--mix\r\nContent-Type: text/plain\r\n\r\n" +
                                   body +
                                   "--mix\r\nContent-Type: application/octet-stream\r\n"
                                   "Content-Transfer-Encoding: base64\r\n\r\n" +
                                   attachment + "--mix--\r\n");
            }
        }
    }
    // Message i's Message-ID combines i with the seed, so messages from different seeds differ
    // even where their bodies match.
    return messages;
}

// The SocketChannel, with every line the client sent recorded.
class RecordingChannel : public channel::ForwardingChannel {
  public:
    // The base is handed a reference to socket_ before socket_ is built, because bases are
    // constructed before members. ForwardingChannel must therefore not use the channel while it is
    // being constructed.
    explicit RecordingChannel(channel::CancelToken& cancel)
        : ForwardingChannel(socket_), socket_(cancel) {}
    // Holds the lines in the order they were sent. sendText entries hold the log text, not the
    // bytes.
    std::vector<std::string> sentLines;

    // The line is recorded before it is forwarded. A test can then see a line even when the send
    // on the socket does not complete.
    void sendLine(const std::string& line, channel::LogAs logAs) override {
        sentLines.push_back(line);
        ForwardingChannel::sendLine(line, logAs);
    }
    // A pipelined batch is recorded as one entry, under the text it is logged as.
    void sendText(const std::string& bytes, const std::string& logText) override {
        sentLines.push_back(logText);
        ForwardingChannel::sendText(bytes, logText);
    }

  private:
    channel::SocketChannel socket_;
};

// A proxy on 127.0.0.1 for one connection that cuts it after the server sent cutAfter bytes.
class CuttingProxy {
  public:
    // The port stays 0 from the zeroed sockaddr_in, so bind takes any free loopback port and
    // getsockname reads it back. The backlog of 1 is enough because only one connection is served.
    CuttingProxy(std::uint16_t target, std::size_t cutAfter) : cutAfter_(cutAfter) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listen_, 1);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread captures this, so the proxy must stay where it is until the destructor has
        // joined the thread.
        thread_ = std::thread([this, target] { serve(target); });
    }
    // stop_ is set first. serve checks it at least every 50 ms, so join returns soon, and the
    // listening socket is closed only once no thread can poll it.
    ~CuttingProxy() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::uint16_t port() const { return port_; }

  private:
    void serve(std::uint16_t target) {
        pollfd waiting{listen_, POLLIN, 0};
        // poll returns 0 on a timeout. A ready connection (1) or an error (-1) ends the wait.
        while (!stop_ && ::poll(&waiting, 1, 50) == 0) {
        }
        if (stop_) return;
        const int client = ::accept(listen_, nullptr, nullptr);
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(target);
        ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
        std::size_t fromServer = 0;
        char chunk[16384];
        while (!stop_) {
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            // On a timeout or error the loop goes round again, so stop_ is checked every 50 ms.
            if (::poll(ends, 2, 50) <= 0) continue;
            if (ends[0].revents) {
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                // Client bytes go through uncut. A closed client, or a send that moves fewer bytes
                // than it read, ends the proxy.
                if (n <= 0 || ::send(server, chunk, n, MSG_NOSIGNAL) != n) break;
            }
            if (ends[1].revents) {
                ssize_t n = ::recv(server, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                // The chunk is capped at the bytes left before the cut. For example, with
                // cutAfter_ 1000 and fromServer 990, a 16384-byte read forwards only 10.
                // fromServer stays below cutAfter_ here because the loop breaks once it is
                // reached, so the subtraction cannot wrap.
                n = std::min<ssize_t>(n, static_cast<ssize_t>(cutAfter_ - fromServer));
                if (::send(client, chunk, n, MSG_NOSIGNAL) != n) break;
                fromServer += n;
                // The break closes both sockets. The client then sees the connection end in the
                // middle of an answer, and the server loses its client without a QUIT.
                if (fromServer >= cutAfter_) break;
            }
        }
        ::close(client);
        ::close(server);
    }

    std::size_t cutAfter_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    // The destructor writes this flag on the test thread while serve reads it on the proxy thread,
    // hence atomic.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Takes the vector by value and returns it sorted, so two lists compare as collections whatever
// order the messages were stored in.
std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

class Pop3DovecotTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite. When Dovecot is missing, server_ stays null and SetUp skips
    // every test.
    static void SetUpTestSuite() {
        if (!DovecotServer::Available()) return;
        std::string folder = "/tmp/orvca-XXXXXX";
        // mkdtemp replaces the XXXXXX in the writable buffer, so folder holds the name of the
        // created directory afterwards.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        certificates_ = folder;
        const TestCertificates certificates =
            MakeTestCertificates(certificates_.string() + "/", "IP:127.0.0.1");
        authority_ = certificates.authorityFile;
        DovecotOptions options;
        options.certificateFile = (certificates_ / "server.pem").string();
        options.keyFile = (certificates_ / "server.key").string();
        WriteServerFiles(certificates, options.certificateFile, options.keyFile);
        // The server is created with new and shared by all tests through the static pointer.
        // TearDownTestSuite deletes it.
        server_ = new DovecotServer(options);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        // remove_all with an error_code does not throw, so a folder that is missing or only partly
        // removed does not fail the suite.
        std::error_code ignored;
        std::filesystem::remove_all(certificates_, ignored);
    }

    // Each test starts with alice's mailbox empty. With deleteMail set, a finished fetch leaves
    // the server empty again.
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "Dovecot is not installed";
        account.caFile = authority_;
        account.key = "k0000";
        account.name = "Local";
        account.pop3Server = "127.0.0.1";
        account.pop3User = "alice";
        account.pop3Pass = "secret";
        account.deleteMail = true;
        server_->empty("alice");
    }

    pop3::ReceiveOutcome fetch(RecordingChannel& channel, MemoryReceiveHost& host) {
        return pop3::ReceiveMail(channel, cancel, account, pop3::ReceiveOptions{}, host);
    }

    static inline DovecotServer* server_ = nullptr;
    static inline std::filesystem::path certificates_;
    static inline std::string authority_;

    TempHome home;
    ScriptedDesktop desktop;
    channel::CancelToken cancel;
    Account account;
};

// Plain and STLS share the POP3 port, and TLS uses the POP3S port. Each mode fills 300 fresh
// messages and must store exactly those bytes and empty the server.
TEST_F(Pop3DovecotTest, PlainStlsAndTlsFetchesAreByteExact) {
    struct Mode {
        Security security;
        std::uint16_t port;
    };
    const std::vector<Mode> modes = {{Security::Plain, server_->pop3Port()},
                                     {Security::StartTls, server_->pop3Port()},
                                     {Security::Tls, server_->pop3sPort()}};
    unsigned seed = 1;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode.security));
        // seed++ gives each mode different messages. A message left over from an earlier mode
        // would also break the "300 new" text and the comparison.
        const std::vector<std::string> messages = RealWorldMessages(300, seed++);
        server_->fill("alice", messages);
        account.pop3Security = mode.security;
        account.pop3Port = mode.port;
        RecordingChannel channel(cancel);
        MemoryReceiveHost host;
        const pop3::ReceiveOutcome outcome = fetch(channel, host);
        ASSERT_EQ(outcome.end, SessionEnd::Finished) << outcome.text;
        EXPECT_EQ(outcome.text, "Receiving new mail from Local finished (300 new).");
        EXPECT_EQ(host.errorBox, "");
        // Both sides are sorted because the host keeps the server's order, not the fill order.
        EXPECT_TRUE(Sorted(host.stored) == Sorted(messages));
        EXPECT_TRUE(server_->mailbox("alice").empty());
    }
}

// With no authority file, the test certificate cannot be verified. STLS and TLS must both fail and
// name the server, and must never send the user name.
TEST_F(Pop3DovecotTest, AnUntrustedCertificateIsRefusedBeforeTheUserIsSent) {
    account.caFile = "";
    server_->fill("alice", RealWorldMessages(3, 9));
    for (const auto& [security, port] : std::map<Security, std::uint16_t>{
             {Security::StartTls, server_->pop3Port()}, {Security::Tls, server_->pop3sPort()}}) {
        account.pop3Security = security;
        account.pop3Port = port;
        RecordingChannel channel(cancel);
        MemoryReceiveHost host;
        const pop3::ReceiveOutcome outcome = fetch(channel, host);
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_NE(outcome.text.find("127.0.0.1"), std::string::npos) << outcome.text;
        EXPECT_EQ(std::count(channel.sentLines.begin(), channel.sentLines.end(), "USER alice"), 0);
    }
    // Nothing was fetched or deleted, so all 3 messages are still there after both attempts.
    EXPECT_EQ(server_->mailbox("alice").size(), 3u);
}

// A second server without TLS answers STLS with an error. Because STLS is the session's only line,
// it is sent before CAPA and anything else. No USER follows, and no QUIT either.
TEST_F(Pop3DovecotTest, AServerWithoutTlsRefusesStlsAndNoUserIsSent) {
    DovecotOptions options;
    options.tls = false;
    DovecotServer plainOnly(options);
    account.pop3Security = Security::StartTls;
    account.pop3Port = plainOnly.pop3Port();
    RecordingChannel channel(cancel);
    MemoryReceiveHost host;
    const pop3::ReceiveOutcome outcome = fetch(channel, host);
    EXPECT_EQ(outcome.end, SessionEnd::Failed);
    // rfind with position 0 succeeds only at index 0, so this is a prefix test that ignores the
    // rest of the server's error text.
    EXPECT_EQ(outcome.text.rfind("Server 127.0.0.1 refused the secure connection (\"-ERR", 0), 0u)
        << outcome.text;
    EXPECT_EQ(channel.sentLines, std::vector<std::string>{"STLS"});
}

// The session is cut six times at repeatable points and then run to completion. Nothing may be
// lost, and each message may be stored once or twice.
TEST_F(Pop3DovecotTest, ACutConnectionLosesNothingAndDuplicatesAtMostOnce) {
    const std::vector<std::string> messages = RealWorldMessages(80, 42);
    std::size_t mailboxBytes = 0;
    // This total covers only the message bytes. The server's stream also carries greetings,
    // listings, stuffing and terminators, so the cut lands in the middle of the session.
    for (const std::string& message : messages) mailboxBytes += message.size();
    std::mt19937 random(7);
    for (int fault = 0; fault < 6; ++fault) {
        // For example, a draw that leaves random() % mailboxBytes at 0 cuts after 100 bytes,
        // inside the login. Larger draws cut within the listings or a message.
        const std::size_t cutAfter = 100 + random() % mailboxBytes;
        SCOPED_TRACE(cutAfter);
        // The mailbox is emptied before it is filled, because the previous round may have left
        // messages behind.
        server_->empty("alice");
        server_->fill("alice", messages);
        MemoryReceiveHost host;
        {
            // The proxy lives only inside this block. Its destructor joins its thread before the
            // reconnect, and the cut fetch's outcome is ignored because it depends on where the
            // cut falls.
            CuttingProxy proxy(server_->pop3Port(), cutAfter);
            account.pop3Port = proxy.port();
            RecordingChannel channel(cancel);
            fetch(channel, host);
        }
        // Right after the fault, every message is stored or still on the server.
        std::vector<std::string> present = server_->mailbox("alice");
        // A message counts as present when it is either still on the server or already committed
        // by the host.
        present.insert(present.end(), host.stored.begin(), host.stored.end());
        for (const std::string& message : messages) {
            ASSERT_NE(std::find(present.begin(), present.end(), message), present.end());
        }

        // The same host is reused, so stored collects the messages of both sessions.
        account.pop3Port = server_->pop3Port();
        RecordingChannel channel(cancel);
        ASSERT_EQ(fetch(channel, host).end, SessionEnd::Finished);
        EXPECT_TRUE(server_->mailbox("alice").empty());
        for (const std::string& message : messages) {
            const auto copies = std::count(host.stored.begin(), host.stored.end(), message);
            // Zero copies would be a loss and three or more would be repeated duplication. One
            // extra copy is allowed for a message that was stored before the cut.
            EXPECT_TRUE(copies == 1 || copies == 2) << copies;
        }
    }
}

}  // namespace
}  // namespace orv::test
