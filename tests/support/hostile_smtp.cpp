#include "support/hostile_smtp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "core/helpers.h"

namespace orv::test {

namespace {

// How long one wait of the server sleeps before it looks at the stop request again.
constexpr int kPollMs = 20;
// The pause between the pieces of a trickled reply.
constexpr auto kTricklePause = std::chrono::milliseconds(200);
constexpr std::size_t kHugeLineBytes = 100 * 1024 * 1024;

int ListeningSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        throw std::runtime_error("hostile SMTP server: no listening socket on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

HostileSmtpServer::HostileSmtpServer(Hostility hostility) : hostility_(hostility) {
    listenFd_ = ListeningSocket(port_);
    thread_ = std::thread([this] { serve(); });
}

HostileSmtpServer::~HostileSmtpServer() {
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
    ::close(listenFd_);
}

std::vector<std::string> HostileSmtpServer::commands() const {
    const std::lock_guard<std::mutex> lock(commandsMutex_);
    return commands_;
}

void HostileSmtpServer::serve() {
    pollfd listening{listenFd_, POLLIN, 0};
    while (!stop_) {
        if (::poll(&listening, 1, kPollMs) <= 0) continue;
        fd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd_ < 0) continue;
        converse();
        ::close(fd_);
        fd_ = -1;
    }
}

// The conversation of a proper server, with the case's misbehaviour at its place. Returns when
// the client is gone, the server is stopped, or the misbehaviour never ends.
void HostileSmtpServer::converse() {
    if (!reply("220 hostile.test ESMTP")) return;
    std::string line;
    while (readLine(line)) {
        const std::string command = UCase(line.substr(0, 4));
        bool going = true;
        if (hostility_ == Hostility::SilentAfterGreeting) {
            continue;
        } else if (command == "EHLO") {
            going = answerEhlo();
        } else if (command == "RCPT") {
            going = reply(hostility_ == Hostility::RefusesRecipients ? "550 5.1.1 No such user here"
                                                                     : "250 2.1.5 Ok");
        } else if (command == "DATA") {
            going = reply("354 End data with <CR><LF>.<CR><LF>");
            if (going && hostility_ == Hostility::StopsReadingInData) return idle();
            going = going && receiveText() &&
                    reply(hostility_ == Hostility::RefusesEndOfText
                              ? "451 4.3.0 Error: queue file write error"
                              : "250 2.0.0 Ok: queued");
        } else if (command == "QUIT") {
            reply("221 2.0.0 Bye");
            return;
        } else {
            going = reply("250 2.0.0 Ok");
        }
        if (!going) return;
    }
}

bool HostileSmtpServer::answerEhlo() {
    switch (hostility_) {
        case Hostility::EndlessContinuation:
            while (reply("250-hostile.test says more")) {
            }
            return false;
        case Hostility::TrickledContinuation:
            while (reply("250-PIPELINING")) pause();
            return false;
        case Hostility::TrickledEmptyLines:
            while (reply("")) pause();
            return false;
        case Hostility::HugeLine: {
            const std::string piece(64 * 1024, 'x');
            if (!sendBytes("250-")) return false;
            for (std::size_t sent = 0; sent < kHugeLineBytes && sendBytes(piece);)
                sent += piece.size();
            idle();
            return false;
        }
        default:
            return reply("250-hostile.test") && reply("250-AUTH LOGIN PLAIN") &&
                   reply("250 8BITMIME");
    }
}

// Reads a message text up to its end line.
bool HostileSmtpServer::receiveText() {
    std::string line;
    while (readLine(line, false)) {
        if (line == ".") return true;
    }
    return false;
}

bool HostileSmtpServer::reply(const std::string& line) {
    return sendBytes(line + (hostility_ == Hostility::BareLineFeeds ? "\n" : "\r\n"));
}

// Sends every byte unless the client is gone or the server is stopped.
bool HostileSmtpServer::sendBytes(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (stop_) return false;
        const ssize_t n =
            ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        pollfd writable{fd_, POLLOUT, 0};
        ::poll(&writable, 1, kPollMs);
    }
    return true;
}

// The next line (CR LF or LF) without its end, recorded as a command unless it is message
// text; false when the client is gone or the server is stopped.
bool HostileSmtpServer::readLine(std::string& line, bool command) {
    for (;;) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end > 0 && pending_[end - 1] == '\r' ? end - 1 : end);
            pending_.erase(0, end + 1);
            const std::lock_guard<std::mutex> lock(commandsMutex_);
            if (command) commands_.push_back(line);
            return true;
        }
        if (stop_) return false;
        pollfd readable{fd_, POLLIN, 0};
        if (::poll(&readable, 1, kPollMs) <= 0) continue;
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
        if (n > 0) pending_.append(chunk, static_cast<std::size_t>(n));
    }
}

// Keeps the connection open without reading or saying anything until the server is stopped.
void HostileSmtpServer::idle() {
    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
}

void HostileSmtpServer::pause() {
    std::this_thread::sleep_for(kTricklePause);
}

}  // namespace orv::test
