/*
 * Drives the one program-wide SocketConnection through connect, optional TLS handshake, line reads
 * and line sends. Every public function reaches it through TheConnection, so all of them share one
 * socket and one receive buffer. Each wait loops in slices of kPollMs, calls desktop().yield()
 * between slices and checks g_cancel, and most also check the time limit. g_cancel is the shared
 * stop signal: SetCancelRequested sets it, and so does the user's Cancel answer in OptWaitLine.
 * ConnectSocket must come before reads and sends, and StartTls needs an already open connection.
 */
#include "transport/line_socket.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <mutex>

#include "core/activity_log.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "transport/log_masking.h"
#include "transport/socket_connection.h"
#include "transport/tcp_connector.h"

namespace orv {

namespace {

// How long one pass of a wait sleeps on the socket before it lets window events run again.
constexpr int kPollMs = 10;

// Shown by OptWaitLine once a wait passes kAnswerTimeLimitMs (60000 ms, the 60 seconds the text
// names), with the buttons "Wait;Cancel".
const std::string kNoAnswerPrompt =
    "The server hasn't answered for more than 60 seconds. Do you want to cancel the "
    "connection or to wait?";

// Only SetCancelRequested clears it; once set, every wait and connect loop here returns at its
// next check, so a new run must clear it first.
bool g_cancel = false;

// Writes to a socket the server has closed must fail with EPIPE instead of ending the program;
// the secure layer writes through the plain system call, so the signal is ignored.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// Never destroyed: a secure session must not be freed after the TLS library's own clean-up
// at program exit.
SocketConnection& TheConnection() {
    static SocketConnection* connection = new SocketConnection;
    return *connection;
}

// Runs the TLS handshake within the time limit counted from t0; "" on success.
std::string SecureConnection(SocketConnection& connection, std::int64_t t0) {
    // Each handshake step finishes, fails, or asks to wait until the socket is readable or
    // writable.
    TlsClient& tls = connection.beginTls();
    for (;;) {
        const TlsClient::Step step = tls.handshake();
        if (step == TlsClient::Step::Done) break;
        if (step == TlsClient::Step::Failed) {
            return "Secure connection to " + connection.host() + " failed: " + tls.failure();
        }
        // WantRead waits for input; any other pending step waits for room to write.
        connection.waitFor(step == TlsClient::Step::WantRead ? POLLIN : POLLOUT, kPollMs);
        desktop().yield();
        // t0 comes from the caller, so in ConnectSocket the TCP connect and the handshake share
        // one budget. For example, if the connect took 45 s, the handshake has 15 s left.
        if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
            return "Can't establish connection to " + connection.host();
        }
        // The time limit is checked before the cancel flag, so when both hold, the time-out text
        // is returned.
        if (g_cancel) return kUserCanceled;
    }
    // Only a finished handshake is logged; failures go back to the caller as text.
    LogLine("*** Secure connection: " + tls.description() + " ***");
    return "";
}

// The connect wait of ConnectSocket; "" when connected.
std::string OpenTcp(const std::string& host, std::uint16_t port, std::int64_t t0) {
    TcpConnector connector(host, port);
    for (;;) {
        const TcpConnector::State state = connector.step(kPollMs);
        if (state == TcpConnector::State::Connected) break;
        // A refused or failed connect returns at once, without waiting out the time limit.
        if (state == TcpConnector::State::Failed) return "Error connecting host " + host;
        desktop().yield();
        if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
            return "Can't establish connection to " + host;
        }
        if (g_cancel) return kUserCanceled;
    }
    // Only a connected socket reaches the shared connection; on every failure path it stays as the
    // earlier Disconnect left it.
    TheConnection().open(connector.release(), host);
    return "";
}

}  // namespace

bool CancelRequested() {
    return g_cancel;
}
void SetCancelRequested(bool cancel) {
    g_cancel = cancel;
}

std::string GetLine() {
    Procedure proc;
    std::string line;
    proc.run([&] { proc.step([&] { line = TheConnection().nextLine(); }); });
    return line;
}

std::string WaitLine() {
    Procedure proc;
    std::string line = kNoLine;
    proc.run([&] {
        proc.step([&] {
            // A line already buffered is returned before the socket is read again. Unlike
            // OptWaitLine, this loop has no time limit.
            for (;;) {
                line = GetLine();
                desktop().yield();
                // On a closed connection or cancel, line still holds the no-line marker that
                // GetLine just returned.
                if (line != kNoLine || !ReallyConnected() || g_cancel) return;
                TheConnection().receive(kPollMs);
            }
        });
    });
    return line;
}

std::string OptWaitLine() {
    Procedure proc;
    std::string result = kNoLine;
    proc.run([&] {
        proc.step([&] {
            // Restarted after each answer that does not cancel, so the prompt comes back every 60
            // s of silence.
            std::int64_t t0 = desktop().tick();
            for (;;) {
                const std::string line = GetLine();
                desktop().yield();
                // The connection state is tested only when no line came, so lines still buffered
                // after the server closed are still returned.
                if (line == kNoLine && !ReallyConnected()) return;
                if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
                    const std::string answer =
                        OrvMsgBox(kNoAnswerPrompt, "Wait;Cancel", "No answer");
                    // The answer counted as 2 sets the cancel flag; any other answer restarts the
                    // count.
                    if (AnswerButton(answer) == 2) {
                        g_cancel = true;
                    } else {
                        t0 = desktop().tick();
                    }
                }
                // Cancel is tested before a line is taken, so a line that arrives together with a
                // cancel is dropped and the no-line marker is returned.
                if (g_cancel) return;
                if (line != kNoLine) {
                    result = line;
                    return;
                }
                TheConnection().receive(kPollMs);
            }
        });
    });
    return result;
}

void SendLine(const std::string& line, LogAs logAs) {
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            // Logged before sending, so the log shows the line even if the send is cut short.
            LogLine("OrvMail: " +
                    (logAs == LogAs::Secret ? kMaskedSecret : MaskSecretsForLog(line)));
            const std::string text = line + "\r\n";
            SocketConnection& connection = TheConnection();
            std::size_t sent = 0;
            for (;;) {
                desktop().yield();
                // sent is the offset of the next unsent byte. For example, if 60 of 100 bytes go
                // out, the next call sends from offset 60.
                sent += connection.send(text, sent);
                // There is no time limit here; only a finished send, a closed connection or cancel
                // ends the loop.
                if (sent == text.size() || !connection.connected() || g_cancel) return;
                // Waits for room in the socket before retrying the rest.
                connection.waitFor(POLLOUT, kPollMs);
            }
        });
    });
}

std::string ConnectSocket(const std::string& host, std::uint16_t port, Security security) {
    Procedure proc;
    std::string outcome;
    proc.run([&] {
        proc.step([&] {
            // Must precede any write on the new socket.
            IgnoreBrokenPipes();
            // Closes any earlier connection, since there is only one.
            Disconnect();
            // One start time for both the connect and the handshake, so together they get 60 s.
            const std::int64_t t0 = desktop().tick();
            outcome = OpenTcp(host, port, t0);
            if (outcome.empty() && security == Security::Tls) {
                outcome = SecureConnection(TheConnection(), t0);
                // A failed handshake also closes the TCP connection that did open, so
                // ReallyConnected is false afterwards.
                if (!outcome.empty()) Disconnect();
            }
        });
    });
    return outcome;
}

std::string StartTls() {
    Procedure proc;
    SocketConnection& connection = TheConnection();
    std::string outcome;
    proc.run([&] {
        proc.step([&] {
            if (!connection.connected()) {
                outcome = "Secure connection to " + connection.host() + " failed: not connected";
                return;
            }
            // Whatever the server (or anyone on the path) sent before the handshake must not
            // be read as if it had come over the secure connection.
            connection.discardInput();
            // A fresh start time gives the upgrade its own full 60 s.
            outcome = SecureConnection(connection, desktop().tick());
            if (!outcome.empty()) Disconnect();
        });
    });
    return outcome;
}

void Disconnect() {
    TheConnection().close();
}

bool ReallyConnected() {
    return TheConnection().connected();
}
bool ConnectionSecure() {
    return TheConnection().secured();
}
std::string ConnectionEndText() {
    return TheConnection().endText();
}
std::string RemoteHost() {
    return TheConnection().host();
}

std::string LocalHostName() {
    char name[256] = {};
    // Passing one byte less than the zeroed array keeps a terminating zero even if the name is cut
    // short. If the call fails, the result is "localhost".
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string TakeReceived() {
    SocketConnection& connection = TheConnection();
    // Waits up to kPollMs only when nothing is buffered; otherwise it reads without waiting, so
    // data already held comes back at once.
    connection.receive(connection.buffer().empty() ? kPollMs : 0);
    return connection.buffer().takeAll();
}

std::size_t ReceivedLength() {
    return TheConnection().buffer().size();
}

}  // namespace orv
