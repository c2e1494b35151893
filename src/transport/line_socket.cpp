#include "transport/line_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/activity_log.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "transport/io_result.h"
#include "transport/log_masking.h"
#include "transport/receive_buffer.h"
#include "transport/tcp_connector.h"
#include "transport/tls_client.h"

namespace orv {

namespace {

// The buffer reads ahead this far; beyond it the socket keeps the rest (TCP flow control),
// unless no complete line is buffered yet, which may grow up to the longest line accepted.
constexpr std::size_t kReadAhead = 256 * 1024;
constexpr std::size_t kLongestLine = 4 * 1024 * 1024;
// How long one pass of a wait sleeps on the socket before it lets window events run again.
constexpr int kPollMs = 10;

const std::string kNoAnswerPrompt =
    "The server hasn't answered for more than 60 seconds. Do you want to cancel the "
    "connection or to wait?";

bool g_cancel = false;

// Writes to a socket the server has closed must fail with EPIPE instead of ending the program;
// the secure layer writes through the plain system call, so the signal is ignored.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// The one connection of the program and its receive buffer.
class Connection {
  public:
    void open(int fd, const std::string& host) {
        close();
        fd_ = fd;
        host_ = host;
        buffer_.clear();
        endText_.clear();
        connected_ = true;
        LogLine("*** Connected to " + host_ + " ***");
    }

    void close() {
        if (tls_) tls_->shutdown();
        tls_.reset();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        endText_.clear();
        if (connected_) LogLine("*** Disconnected *** ");
        connected_ = false;
    }

    // Reads what the socket has, waiting up to waitMs for the first bytes.
    void receive(int waitMs) {
        if (!connected_ || !wantsInput()) return;
        if (waitMs > 0 && !(tls_ && tls_->hasPendingBytes())) waitFor(POLLIN, waitMs);
        static char chunk[64 * 1024];
        while (connected_ && wantsInput()) {
            const IoResult result = read(chunk, sizeof chunk);
            if (result.kind == IoResult::Kind::WouldBlock) return;
            if (result.kind != IoResult::Kind::Data) {
                lose(result);
                return;
            }
            const std::string_view text(chunk, result.count);
            buffer_.append(text);
            if (ActivityLogOpen()) LogLine("Server (buffered): " + std::string(text));
        }
    }

    std::string nextLine() {
        std::optional<std::string> line = buffer_.takeLine();
        if (!line) {
            receive(0);
            line = buffer_.takeLine();
        }
        if (!line) return kNoLine;
        LogLine("Server (GetLine transmitted): " + *line);
        return *line;
    }

    // Writes from text[offset] on as far as the socket takes it; returns the bytes written.
    std::size_t send(const std::string& text, std::size_t offset) {
        std::size_t written = 0;
        while (connected_ && offset + written < text.size()) {
            const IoResult result =
                write(text.data() + offset + written, text.size() - offset - written);
            if (result.kind == IoResult::Kind::WouldBlock) break;
            if (result.kind != IoResult::Kind::Data) {
                lose(result);
                break;
            }
            written += result.count;
        }
        return written;
    }

    // Runs the TLS handshake within the time limit counted from t0; "" on success.
    std::string secure(std::int64_t t0) {
        tls_ = std::make_unique<TlsClient>(fd_, host_);
        for (;;) {
            const TlsClient::Step step = tls_->handshake();
            if (step == TlsClient::Step::Done) break;
            if (step == TlsClient::Step::Failed) {
                return "Secure connection to " + host_ + " failed: " + tls_->failure();
            }
            waitFor(step == TlsClient::Step::WantRead ? POLLIN : POLLOUT, kPollMs);
            desktop().yield();
            if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
                return "Can't establish connection to " + host_;
            }
            if (g_cancel) return kUserCanceled;
        }
        LogLine("*** Secure connection: " + tls_->description() + " ***");
        return "";
    }

    // Drops everything received before the handshake: bytes that a server (or anyone on the
    // path) sent ahead of it must not be read as if they came over the secure connection.
    void discardUnsecuredInput() {
        buffer_.clear();
        char chunk[4096];
        while (fd_ >= 0 && ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
        }
    }

    void waitFor(short events, int waitMs) {
        if (fd_ < 0) return;
        pollfd watched{fd_, static_cast<short>(events | (tls_ ? POLLIN : 0)), 0};
        ::poll(&watched, 1, waitMs);
    }

    bool connected() const { return connected_; }
    bool secured() const { return tls_ != nullptr; }
    const std::string& host() const { return host_; }
    const std::string& endText() const { return endText_; }
    ReceiveBuffer& buffer() { return buffer_; }

  private:
    bool wantsInput() {
        return buffer_.size() < kReadAhead || (buffer_.size() < kLongestLine && !buffer_.hasLine());
    }

    IoResult read(char* into, std::size_t size) {
        if (tls_) return tls_->read(into, size);
        const ssize_t n = ::recv(fd_, into, size, MSG_DONTWAIT);
        if (n > 0) return IoResult::Moved(static_cast<std::size_t>(n));
        if (n == 0) return IoResult::PeerClosed();
        return SystemFailure();
    }

    IoResult write(const char* data, std::size_t size) {
        if (tls_) return tls_->write(data, size);
        const ssize_t n = ::send(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) return IoResult::Moved(static_cast<std::size_t>(n));
        return SystemFailure();
    }

    static IoResult SystemFailure() {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return IoResult::Blocked();
        return IoResult::Broken(std::strerror(errno));
    }

    // The server ended the connection: the waits end at once, and the session learns why.
    void lose(const IoResult& result) {
        connected_ = false;
        endText_ = result.kind == IoResult::Kind::Closed
                       ? "The server " + host_ + " closed the connection"
                       : "The connection to " + host_ + " was lost (" + result.error + ")";
        LogLine("*** Disconnected *** ");
    }

    int fd_ = -1;
    std::unique_ptr<TlsClient> tls_;
    std::string host_;
    ReceiveBuffer buffer_;
    bool connected_ = false;
    std::string endText_;
};

Connection& TheConnection() {
    static Connection connection;
    return connection;
}

// The connect wait of ConnectSocket; "" when connected.
std::string OpenTcp(const std::string& host, std::uint16_t port, std::int64_t t0) {
    TcpConnector connector(host, port);
    for (;;) {
        const TcpConnector::State state = connector.step(kPollMs);
        if (state == TcpConnector::State::Connected) break;
        if (state == TcpConnector::State::Failed) return "Error connecting host " + host;
        desktop().yield();
        if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
            return "Can't establish connection to " + host;
        }
        if (g_cancel) return kUserCanceled;
    }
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
    Procedure proc("mdlSocket", "GetLine", "Public Function GetLine() As String");
    std::string line;
    proc.run([&] { proc.step([&] { line = TheConnection().nextLine(); }); });
    return line;
}

std::string WaitLine() {
    Procedure proc("mdlSocket", "WaitLine", "Public Function WaitLine() As String");
    std::string line = kNoLine;
    proc.run([&] {
        proc.step([&] {
            for (;;) {
                line = GetLine();
                desktop().yield();
                if (line != kNoLine || !ReallyConnected() || g_cancel) return;
                TheConnection().receive(kPollMs);
            }
        });
    });
    return line;
}

std::string OptWaitLine() {
    Procedure proc("mdlSocket", "OptWaitLine", "Public Function OptWaitLine() As String");
    std::string result = kNoLine;
    proc.run([&] {
        proc.step([&] {
            std::int64_t t0 = desktop().tick();
            for (;;) {
                const std::string line = GetLine();
                desktop().yield();
                if (line == kNoLine && !ReallyConnected()) return;
                if (desktop().tick() - t0 > kAnswerTimeLimitMs) {
                    const std::string answer =
                        OrvMsgBox(kNoAnswerPrompt, "Wait;Cancel", "No answer");
                    if (AnswerButton(answer) == 2) {
                        g_cancel = true;
                    } else {
                        t0 = desktop().tick();
                    }
                }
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
    Procedure proc("mdlSocket", "SendLine", "Public Sub SendLine(Line As String)");
    proc.run([&] {
        proc.step([&] {
            LogLine("OrvMail: " +
                    (logAs == LogAs::Secret ? kMaskedSecret : MaskSecretsForLog(line)));
            const std::string text = line + "\r\n";
            Connection& connection = TheConnection();
            std::size_t sent = 0;
            for (;;) {
                desktop().yield();
                sent += connection.send(text, sent);
                if (sent == text.size() || !connection.connected() || g_cancel) return;
                connection.waitFor(POLLOUT, kPollMs);
            }
        });
    });
}

std::string ConnectSocket(const std::string& host, std::uint16_t port, Security security) {
    Procedure proc("mdlSocket", "ConnectSocket",
                   "Public Function ConnectSocket(Host As String, Port As Integer) As String");
    std::string outcome;
    proc.run([&] {
        proc.step([&] {
            IgnoreBrokenPipes();
            Disconnect();
            const std::int64_t t0 = desktop().tick();
            outcome = OpenTcp(host, port, t0);
            if (outcome.empty() && security == Security::Tls) {
                outcome = TheConnection().secure(t0);
                if (!outcome.empty()) Disconnect();
            }
        });
    });
    return outcome;
}

std::string StartTls() {
    Procedure proc("mdlSocket", "StartTls", "Public Function StartTls() As String");
    Connection& connection = TheConnection();
    std::string outcome;
    proc.run([&] {
        proc.step([&] {
            if (!connection.connected()) {
                outcome = "Secure connection to " + connection.host() + " failed: not connected";
                return;
            }
            connection.discardUnsecuredInput();
            outcome = connection.secure(desktop().tick());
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
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string TakeReceived() {
    Connection& connection = TheConnection();
    connection.receive(connection.buffer().empty() ? kPollMs : 0);
    return connection.buffer().takeAll();
}

std::size_t ReceivedLength() {
    return TheConnection().buffer().size();
}

}  // namespace orv
