/*
 * Moves bytes between one non-blocking socket, optionally wrapped by a TlsClient, and a
 * ReceiveBuffer, blocking only inside an explicit poll. receive fills the buffer chunk by chunk
 * while wantsInput allows, nextLine takes lines from it, and send writes as far as the socket
 * takes. A read that reports a close or a failure goes to lose, which marks the connection ended
 * and keeps the reason in endText_ until the next close or open. open needs an already connected
 * descriptor; beginTls then wraps it, after discardInput when switching a plain connection.
 */
#include "transport/channel/socket_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/activity_log.h"
#include "core/helpers.h"

namespace orv::channel {

namespace {

// The buffer reads ahead this far; beyond it the socket keeps the rest (TCP flow control),
// unless no complete line is buffered yet, which may grow up to the longest line accepted.
constexpr std::size_t kReadAhead = 256 * 1024;
constexpr std::size_t kLongestLine = 4 * 1024 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

IoResult SystemFailure() {
    // EINTR counts as blocked too, so an interrupted call is retried on the caller's next pass
    // instead of ending the connection.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return IoResult::Blocked();
    return IoResult::Broken(std::strerror(errno));
}

}  // namespace

SocketConnection::SocketConnection() : chunk_(kReadChunk), readAhead_(kReadAhead) {}

void SocketConnection::setReadAhead(std::size_t bytes) {
    // 0 restores the default; any other request is raised to at least kReadAhead, e.g. a 10 MB
    // block limit plus 64 KB reads ahead 10 MB + 64 KB.
    readAhead_ = bytes == 0 ? kReadAhead : std::max(bytes, kReadAhead);
}

SocketConnection::~SocketConnection() {
    close();
}

void SocketConnection::open(int fd, const std::string& host) {
    close();
    fd_ = fd;
    host_ = host;
    buffer_.clear();
    endText_.clear();
    bytesReceived_ = 0;
    connected_ = true;
    LogLine("*** Connected to " + host_ + " ***");
}

void SocketConnection::close() {
    // The TLS closing alert goes out before the descriptor is closed, while the socket can still
    // carry it.
    if (tls_) tls_->shutdown();
    tls_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    endText_.clear();
    if (connected_) LogLine("*** Disconnected *** ");
    connected_ = false;
}

void SocketConnection::abandon(const std::string& why) {
    close();
    // Set only after close, because close clears endText_.
    endText_ = why;
    LogLine("*** " + why + " ***");
}

bool SocketConnection::holdsOverlongLine() {
    return buffer_.size() >= kLongestLine && !buffer_.hasLine();
}

void SocketConnection::receive(int waitMs) {
    if (!connected_ || !wantsInput()) return;
    // Bytes the TLS layer has already decrypted never show on the socket, so polling then could
    // sleep the full wait for nothing.
    if (waitMs > 0 && !(tls_ && tls_->hasPendingBytes())) waitFor(POLLIN, waitMs);
    // Reads until the socket has nothing more or the buffer is full enough, so one call may append
    // many chunks.
    while (connected_ && wantsInput()) {
        const IoResult result = read(chunk_.data(), chunk_.size());
        if (result.kind == IoResult::Kind::WouldBlock) return;
        if (result.kind != IoResult::Kind::Data) {
            lose(result);
            return;
        }
        const std::string_view text(chunk_.data(), result.count);
        buffer_.append(text);
        bytesReceived_ += result.count;
        if (ActivityLogOpen()) LogLine("Server (buffered): " + std::string(text));
    }
}

std::string SocketConnection::nextLine() {
    std::optional<std::string> line = buffer_.takeLine();
    if (!line) {
        // A non-blocking read gives a line that has already arrived a second chance without
        // waiting.
        receive(0);
        line = buffer_.takeLine();
    }
    if (!line) return kNoLine;
    LogLine("Server (GetLine transmitted): " + *line);
    return *line;
}

std::size_t SocketConnection::send(const std::string& text, std::size_t offset) {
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

void SocketConnection::waitFor(short events, int waitMs) {
    if (fd_ < 0) return;
    // A TLS session may have to read before it can write, so it always watches input too.
    pollfd watched{fd_, static_cast<short>(events | (tls_ ? POLLIN : 0)), 0};
    ::poll(&watched, 1, waitMs);
}

TlsClient& SocketConnection::beginTls() {
    tls_ = std::make_unique<TlsClient>(fd_, host_, extraTrustFile_);
    return *tls_;
}

void SocketConnection::discardInput() {
    buffer_.clear();
    char chunk[4096];
    // Raw recv, bypassing TLS: it drains only what the socket holds right now and is meant for the
    // plain bytes before a handshake.
    while (fd_ >= 0 && ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
    }
}

bool SocketConnection::wantsInput() {
    // E.g. 300 KB buffered without an LF is past the read-ahead but still read, up to 4 MB, since
    // the awaited line cannot finish otherwise; holdsOverlongLine then ends the wait.
    return buffer_.size() < readAhead_ || (buffer_.size() < kLongestLine && !buffer_.hasLine());
}

IoResult SocketConnection::read(char* into, std::size_t size) {
    if (tls_) return tls_->read(into, size);
    const ssize_t n = ::recv(fd_, into, size, MSG_DONTWAIT);
    if (n > 0) return IoResult::Moved(static_cast<std::size_t>(n));
    if (n == 0) return IoResult::PeerClosed();
    return SystemFailure();
}

IoResult SocketConnection::write(const char* data, std::size_t size) {
    if (tls_) return tls_->write(data, size);
    const ssize_t n = ::send(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return IoResult::Moved(static_cast<std::size_t>(n));
    return SystemFailure();
}

// The server ended the connection: the waits end at once, and the session learns why.
void SocketConnection::lose(const IoResult& result) {
    // The descriptor stays open until close; only the flag and the reason change, which is enough
    // to end the waits.
    connected_ = false;
    endText_ = result.kind == IoResult::Kind::Closed
                   ? "The server " + host_ + " closed the connection"
                   : "The connection to " + host_ + " was lost (" + result.error + ")";
    LogLine("*** Disconnected *** ");
}

}  // namespace orv::channel
