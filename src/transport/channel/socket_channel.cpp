#include "transport/channel/socket_channel.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <optional>

#include "core/activity_log.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "transport/channel/log_masking.h"
#include "transport/channel/tcp_connector.h"

namespace orv::channel {

namespace {

// How long one pass of a wait sleeps on the socket before it lets window events run again.
constexpr int kPollMs = 10;

const std::string kNoAnswerPrompt =
    "The server hasn't answered for more than 60 seconds. Do you want to cancel the "
    "connection or to wait?";

// Writes to a socket the server has closed must fail with EPIPE instead of ending the program;
// the secure layer writes through the plain system call, so the signal is ignored. The signal's
// handling belongs to the process, so the first connect of any channel sets it, once.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// The time limit of a wait counts from the last byte received, so a slow server that keeps
// sending is never taken for a silent one.
class SilenceClock {
  public:
    explicit SilenceClock(const SocketConnection& connection)
        : connection_(connection),
          bytesSeen_(connection.bytesReceived()),
          since_(desktop().tick()) {}

    // True once nothing has arrived for longer than the time limit.
    bool exceeded() {
        const std::int64_t now = desktop().tick();
        if (connection_.bytesReceived() != bytesSeen_) {
            bytesSeen_ = connection_.bytesReceived();
            since_ = now;
        }
        return now - since_ > kAnswerTimeLimitMs;
    }
    void restart() { since_ = desktop().tick(); }

  private:
    const SocketConnection& connection_;
    std::uint64_t bytesSeen_;
    std::int64_t since_;
};

}  // namespace

SocketChannel::SocketChannel(CancelToken& cancel) : cancel_(cancel) {}

// Runs the TLS handshake within the time limit counted from t0; "" on success.
std::string SocketChannel::secureConnection(std::int64_t t0) {
    TlsClient& tls = connection_.beginTls();
    for (;;) {
        const TlsClient::Step step = tls.handshake();
        if (step == TlsClient::Step::Done) break;
        if (step == TlsClient::Step::Failed) {
            return "Secure connection to " + connection_.host() + " failed: " + tls.failure();
        }
        connection_.waitFor(step == TlsClient::Step::WantRead ? POLLIN : POLLOUT, kPollMs);
        desktop().yield();
        if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
            return "Can't establish connection to " + connection_.host();
        }
        if (cancel_.requested()) return kUserCanceled;
    }
    LogLine("*** Secure connection: " + tls.description() + " ***");
    return "";
}

// The connect wait of connect(); "" when connected.
std::string SocketChannel::openTcp(const std::string& host, std::uint16_t port, std::int64_t t0) {
    TcpConnector connector(host, port);
    for (;;) {
        const TcpConnector::State state = connector.step(kPollMs);
        if (state == TcpConnector::State::Connected) break;
        if (state == TcpConnector::State::Failed) return "Error connecting host " + host;
        desktop().yield();
        if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
            return "Can't establish connection to " + host;
        }
        if (cancel_.requested()) return kUserCanceled;
    }
    connection_.open(connector.release(), host);
    return "";
}

std::string SocketChannel::getLine() {
    Procedure proc;
    std::string line;
    proc.run([&] { proc.step([&] { line = connection_.nextLine(); }); });
    return line;
}

std::string SocketChannel::waitLine() {
    Procedure proc;
    std::string line = kNoLine;
    proc.run([&] {
        proc.step([&] {
            for (;;) {
                line = getLine();
                desktop().yield();
                if (line != kNoLine || !connected() || cancel_.requested()) return;
                if (abandonedWait()) return;
                connection_.receive(kPollMs);
            }
        });
    });
    return line;
}

// The 60-second question of the waits: false when the user chose Cancel (the run is then
// cancelled), true to wait another 60 seconds.
bool SocketChannel::askGoOnWaiting() {
    const std::string answer = OrvMsgBox(kNoAnswerPrompt, "Wait;Cancel", "No answer");
    if (AnswerButton(answer) != 2) return true;
    cancel_.request();
    return false;
}

// Ends a wait that could never succeed or has lasted too long: a line longer than the buffer
// takes (waiting on would only ask the user again and again), or a reply past its deadline.
// The connection is closed, so what the server sends next is never read as a reply.
bool SocketChannel::abandonedWait() {
    if (connection_.holdsOverlongLine()) {
        connection_.abandon("The server " + connection_.host() +
                            " sent a line longer than 4 MB; the connection was closed");
        return true;
    }
    if (replyDeadline_ != 0 && desktop().tick() > replyDeadline_) {
        connection_.abandon("The server " + connection_.host() +
                            " did not complete its reply in time; the connection was closed");
        return true;
    }
    return false;
}

std::string SocketChannel::optWaitLine() {
    Procedure proc;
    std::string result = kNoLine;
    proc.run([&] {
        proc.step([&] {
            SilenceClock silence(connection_);
            for (;;) {
                const std::string line = getLine();
                desktop().yield();
                if (line == kNoLine && (!connected() || abandonedWait())) return;
                if (silence.exceeded() && askGoOnWaiting()) silence.restart();
                if (cancel_.requested()) return;
                if (line != kNoLine) {
                    result = line;
                    return;
                }
                connection_.receive(kPollMs);
            }
        });
    });
    return result;
}

DotBlock SocketChannel::optWaitDotBlock(std::size_t limit, const BlockProgress& progress) {
    Procedure proc;
    DotBlock block;
    // Room for the end line and a pipelined reply behind it, so a block of exactly the limit
    // still completes.
    connection_.setReadAhead(limit + 64 * 1024);
    proc.run([&] {
        proc.step([&] {
            SilenceClock silence(connection_);
            for (;;) {
                connection_.receive(0);
                if (std::optional<std::string> text = connection_.buffer().takeDotBlock()) {
                    block = {DotBlock::Outcome::Complete, std::move(*text)};
                    return;
                }
                if (progress) progress(connection_.buffer().size());
                if (connection_.buffer().size() > limit) {
                    LogLine("*** More than " + std::to_string(limit) +
                            " bytes without the end of the reply ***");
                    close();
                    block.outcome = DotBlock::Outcome::TooLong;
                    return;
                }
                if (!connected() || abandonedWait()) return;
                desktop().yield();
                if (silence.exceeded() && askGoOnWaiting()) silence.restart();
                if (cancel_.requested()) {
                    block.outcome = DotBlock::Outcome::Canceled;
                    return;
                }
                connection_.receive(kPollMs);
            }
        });
    });
    connection_.setReadAhead(0);
    return block;
}

void SocketChannel::sendLine(const std::string& line, LogAs logAs) {
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            LogLine("OrvMail: " +
                    (logAs == LogAs::Secret ? kMaskedSecret : MaskSecretsForLog(line)));
            sendAll(line + "\r\n");
        });
    });
}

void SocketChannel::sendText(const std::string& bytes, const std::string& logText) {
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            LogLine("OrvMail: " + logText);
            sendAll(bytes);
        });
    });
}

// Writes the text as far as the socket takes it in each pass, waiting for room in between,
// until all of it is out, the connection ends or the run is cancelled. A server that takes no
// byte for the time limit has stopped reading (a full socket would otherwise hold the send
// for ever): the connection is closed.
void SocketChannel::sendAll(const std::string& text) {
    std::size_t sent = 0;
    std::int64_t lastProgress = desktop().tick();
    for (;;) {
        desktop().yield();
        const std::size_t moved = connection_.send(text, sent);
        sent += moved;
        if (sent == text.size() || !connection_.connected() || cancel_.requested()) return;
        const std::int64_t now = desktop().tick();
        if (moved > 0) {
            lastProgress = now;
        } else if (now - lastProgress > kAnswerTimeLimitMs) {
            connection_.abandon("The server " + connection_.host() +
                                " took no data for 60 seconds; the connection was closed");
            return;
        }
        // Reading while waiting keeps a server that answers pipelined commands early from
        // blocking on a full socket in the other direction.
        connection_.receive(0);
        connection_.waitFor(POLLOUT, kPollMs);
    }
}

std::string SocketChannel::connect(const std::string& host, std::uint16_t port, Security security) {
    Procedure proc;
    std::string outcome;
    proc.run([&] {
        proc.step([&] {
            IgnoreBrokenPipes();
            close();
            const std::int64_t t0 = desktop().tick();
            outcome = openTcp(host, port, t0);
            if (outcome.empty() && security == Security::Tls) {
                outcome = secureConnection(t0);
                if (!outcome.empty()) close();
            }
        });
    });
    return outcome;
}

std::string SocketChannel::startTls() {
    Procedure proc;
    std::string outcome;
    proc.run([&] {
        proc.step([&] {
            if (!connection_.connected()) {
                outcome = "Secure connection to " + connection_.host() + " failed: not connected";
                return;
            }
            // Whatever the server (or anyone on the path) sent before the handshake must not
            // be read as if it had come over the secure connection.
            connection_.discardInput();
            outcome = secureConnection(desktop().tick());
            if (!outcome.empty()) close();
        });
    });
    return outcome;
}

void SocketChannel::close() {
    connection_.close();
}

bool SocketChannel::connected() const {
    return connection_.connected();
}
bool SocketChannel::secure() const {
    return connection_.secured();
}
std::string SocketChannel::endText() const {
    return connection_.endText();
}
std::string SocketChannel::remoteHost() const {
    return connection_.host();
}

std::string SocketChannel::localHostName() const {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string SocketChannel::takeReceived() {
    connection_.receive(connection_.buffer().empty() ? kPollMs : 0);
    return connection_.buffer().takeAll();
}

std::size_t SocketChannel::receivedLength() const {
    return connection_.buffer().size();
}

}  // namespace orv::channel
