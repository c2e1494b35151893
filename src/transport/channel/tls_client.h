// The client side of TLS over an already connected non-blocking socket, through OpenSSL.
// The server's certificate is verified against the system's trust store (plus the extra
// certificates the connection's account names) and must be issued for the host name or address
// that was dialled; a connection whose certificate does not pass is refused.
#pragma once

#include <string>

#include "transport/channel/io_result.h"

typedef struct ssl_st SSL;

namespace orv::channel {

class TlsClient {
  public:
    enum class Step { Done, WantRead, WantWrite, Failed };

    // Prepares a session on fd for the dialled host; the socket stays owned by the caller.
    // extraTrustFile names certificates (PEM) trusted in addition to the system's store for
    // this session alone, e.g. the authority of a local or demo server; "" for none.
    TlsClient(int fd, const std::string& host, const std::string& extraTrustFile);
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // Runs the handshake as far as the socket allows.
    Step handshake();
    // Why the handshake failed, in words for the user.
    const std::string& failure() const { return failure_; }
    // Protocol and cipher of the established session ("TLSv1.3 TLS_AES_256_GCM_SHA384").
    std::string description() const;

    IoResult read(char* buffer, std::size_t size);
    IoResult write(const char* data, std::size_t size);
    // True when decrypted bytes wait inside the session, so the socket need not be polled.
    bool hasPendingBytes() const;
    // Sends the closing alert without waiting for the server's.
    void shutdown();

  private:
    IoResult ioFailure(int result, const char* what);

    SSL* ssl_ = nullptr;
    std::string failure_;
};

}  // namespace orv::channel
