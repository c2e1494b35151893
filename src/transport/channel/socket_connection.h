// One connection: its socket, the TLS session once there is one, and the receive buffer. It
// moves bytes without waiting for them (the waits belong to SocketChannel), writes the connection
// events to the activity log, and notices at once when the server closes or breaks the connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "transport/channel/io_result.h"
#include "transport/channel/receive_buffer.h"
#include "transport/channel/tls_client.h"

namespace orv::channel {

class SocketConnection {
  public:
    SocketConnection();
    // Closes the connection, so a TLS session ends with its closing alert.
    ~SocketConnection();
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // Takes over a connected socket: the buffer is emptied and "*** Connected to" is logged.
    void open(int fd, const std::string& host);
    // Ends the TLS session and closes the socket.
    void close();
    // Closes the connection because the server misbehaved: the waits end at once, and endText
    // says why.
    void abandon(const std::string& why);

    // Reads what the socket holds into the buffer, waiting up to waitMs for the first bytes.
    // The buffer reads ahead only a bounded amount; the socket keeps the rest.
    void receive(int waitMs);
    // How far the buffer reads ahead of what was taken; a block awaited whole needs it to grow
    // up to the block's limit. 0 restores the usual bound.
    void setReadAhead(std::size_t bytes);
    // The next buffered line (reading the socket once when none is there), or kNoLine.
    std::string nextLine();
    // Writes text from offset on as far as the socket takes it now; the bytes written.
    std::size_t send(const std::string& text, std::size_t offset);
    // True when the buffer holds the longest line accepted without its end: waiting on would
    // never give a line, since the buffer reads no further.
    bool holdsOverlongLine();
    // Sleeps until the socket is ready for the events (POLLIN, POLLOUT) or waitMs passed.
    void waitFor(short events, int waitMs);

    // Certificates (PEM file) the connection's TLS sessions trust besides the system's store.
    void setExtraTrustedCertificates(const std::string& pemFile) { extraTrustFile_ = pemFile; }
    // Starts a TLS session on the connection; the handshake is run by the caller.
    TlsClient& beginTls();
    // Drops everything received so far, buffered or still in the socket.
    void discardInput();

    bool connected() const { return connected_; }
    bool secured() const { return tls_ != nullptr; }
    const std::string& host() const { return host_; }
    const std::string& endText() const { return endText_; }
    // Every byte received on this connection so far: a wait that sees it grow knows the server
    // is still sending.
    std::uint64_t bytesReceived() const { return bytesReceived_; }
    ReceiveBuffer& buffer() { return buffer_; }
    const ReceiveBuffer& buffer() const { return buffer_; }

  private:
    bool wantsInput();
    IoResult read(char* into, std::size_t size);
    IoResult write(const char* data, std::size_t size);
    void lose(const IoResult& result);

    int fd_ = -1;
    std::unique_ptr<TlsClient> tls_;
    std::string host_;
    std::string extraTrustFile_;
    ReceiveBuffer buffer_;
    std::vector<char> chunk_;  // what one read of the socket takes at most
    std::size_t readAhead_;
    bool connected_ = false;
    std::string endText_;
    std::uint64_t bytesReceived_ = 0;
};

}  // namespace orv::channel
