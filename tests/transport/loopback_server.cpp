/*
 * Runs a one-connection test server over real sockets on the IPv4 loopback. LoopbackSocket binds
 * to a free port chosen by the kernel; LoopbackServer listens on it and, on its own thread,
 * accepts the first client and passes it to the script as a ServerSide. ServerSide reads, sends,
 * switches to TLS through OpenSSL, and closes or resets the connection. It keeps two buffers:
 * received logs every byte taken off the connection (decrypted under TLS), while pending_ holds
 * bytes read but not yet handed out by readLine or readBytes. The server thread and the destructor
 * share acceptedFd_ under acceptedMutex_, so a script still blocked on a read can be woken.
 */
#include "transport/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace orv::test {

namespace {

// The port stays 0 from the zeroed address, so bind takes any free port and getsockname reads back
// which one.
int LoopbackSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("loopback socket not bound");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

ServerSide::ServerSide(int fd, const TestCertificates* certificates)
    : fd_(fd), certificates_(certificates) {
    // A 10-second receive limit: a blocked read then fails, readSome returns 0, and a script
    // waiting on a silent client ends instead of hanging.
    timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

ServerSide::~ServerSide() {
    if (ssl_ != nullptr) SSL_free(ssl_);
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
}

// End of stream, an error, the read limit, and a socket already reset all give 0, so callers treat
// them alike.
std::size_t ServerSide::readSome(char* into, std::size_t size) {
    if (fd_ < 0) return 0;
    const long n =
        ssl_ != nullptr ? SSL_read(ssl_, into, static_cast<int>(size)) : ::recv(fd_, into, size, 0);
    if (n <= 0) return 0;
    // received grows with every read, even with bytes that startTls later drops from pending_.
    received.append(into, static_cast<std::size_t>(n));
    return static_cast<std::size_t>(n);
}

std::string ServerSide::readLine() {
    char chunk[4096];
    for (;;) {
        // Only CR LF ends a line here; a bare LF stays inside the line.
        const std::size_t end = pending_.find("\r\n");
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 2);
            return line;
        }
        const std::size_t n = readSome(chunk, sizeof chunk);
        // When the connection ends, "" comes back and any partial line is left in pending_.
        if (n == 0) return "";
        pending_.append(chunk, n);
    }
}

std::string ServerSide::readBytes(std::size_t n) {
    char chunk[4096];
    while (pending_.size() < n) {
        // Reads only the bytes still missing, so no extra bytes pile up in pending_; with n = 4096
        // and 100 bytes pending, it asks for 3996.
        const std::size_t got = readSome(chunk, std::min(sizeof chunk, n - pending_.size()));
        if (got == 0) break;
        pending_.append(chunk, got);
    }
    // substr stops at the end when fewer than n bytes arrived.
    std::string bytes = pending_.substr(0, n);
    pending_.erase(0, bytes.size());
    return bytes;
}

void ServerSide::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const long n =
            ssl_ != nullptr
                ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                : ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // On an error or a closed peer the rest is dropped without notice; MSG_NOSIGNAL keeps a
        // closed client from raising SIGPIPE in the test process.
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

bool ServerSide::startTls() {
    // certificates_ is dereferenced with no check, so startTls needs a server built with
    // certificates.
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, certificates_->serverCertificate.get());
    SSL_CTX_use_PrivateKey(ctx_, certificates_->serverKey.get());
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    // Plain text read before the handshake is thrown away, so it cannot be mistaken for TLS data.
    pending_.clear();
    return SSL_accept(ssl_) == 1;
}

void ServerSide::close() {
    // Under TLS a close_notify goes first; the shutdown then sends FIN, and the descriptor stays
    // open until the destructor.
    if (ssl_ != nullptr) SSL_shutdown(ssl_);
    ::shutdown(fd_, SHUT_RDWR);
}

void ServerSide::reset() {
    // Linger on with a zero time makes close send RST; fd_ becomes -1 so readSome, send and the
    // destructor leave the closed descriptor alone.
    linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
}

LoopbackServer::LoopbackServer(Script script, const TestCertificates* certificates)
    : script_(std::move(script)), certificates_(certificates) {
    listenFd_ = LoopbackSocket(port_);
    ::listen(listenFd_, 4);
    // The thread starts last because serve reads listenFd_ and the script.
    thread_ = std::thread([this] { serve(); });
}

// Ends a script that still waits for the client, so a test never waits for the read limit.
LoopbackServer::~LoopbackServer() {
    {
        // The shutdown wakes a script blocked in a read; holding the mutex keeps serve from
        // clearing acceptedFd_ and closing that descriptor in between.
        std::lock_guard<std::mutex> lock(acceptedMutex_);
        if (acceptedFd_ >= 0) ::shutdown(acceptedFd_, SHUT_RDWR);
    }
    finish();
}

void LoopbackServer::serve() {
    pollfd listening{listenFd_, POLLIN, 0};
    // Waits at most 10 seconds for a client, so a test that never connects still ends.
    if (::poll(&listening, 1, 10000) != 1) return;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) return;
    ServerSide side(fd, certificates_);
    {
        std::lock_guard<std::mutex> lock(acceptedMutex_);
        acceptedFd_ = fd;
    }
    script_(side);
    // Copied while side still exists; finish returns it after the join.
    received_ = side.received;
    std::lock_guard<std::mutex> lock(acceptedMutex_);
    // Cleared while the lock is held, before side's destructor closes the descriptor, so the
    // destructor above never shuts down a closed descriptor.
    acceptedFd_ = -1;
}

std::string LoopbackServer::finish() {
    // joinable makes finish safe to call twice, once from a test and again from the destructor.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return received_;
}

RefusingPort::RefusingPort() {
    // Bound but never listening, so a connect is refused at once.
    fd_ = LoopbackSocket(port_);
}
RefusingPort::~RefusingPort() {
    ::close(fd_);
}

StalledPort::StalledPort() {
    listenFd_ = LoopbackSocket(port_);
    ::listen(listenFd_, 0);
    // With a backlog of 0 the filler connection takes the queue, so later connects go unanswered.
    fillerFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    ::connect(fillerFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

StalledPort::~StalledPort() {
    ::close(fillerFd_);
    ::close(listenFd_);
}

}  // namespace orv::test
