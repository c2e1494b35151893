// A small server on 127.0.0.1 for the socket tests: it accepts one connection and plays a
// script on its own thread (read lines, send bytes, switch to TLS, close or reset), and it
// records every byte it received so the tests can check what went over the wire.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "transport/test_certificates.h"

namespace orv::test {

// The server's end of the accepted connection (blocking, with a 10-second read limit).
class ServerSide {
  public:
    ServerSide(int fd, const TestCertificates* certificates);
    ~ServerSide();

    // The next line without its CR LF; "" when the connection ended.
    std::string readLine();
    // Exactly n bytes, fewer when the connection ended.
    std::string readBytes(std::size_t n);
    void send(const std::string& bytes);
    // Runs the server side of the TLS handshake; false when the client gave up.
    bool startTls();
    // Closes in order (FIN) or at once with a reset (RST).
    void close();
    void reset();

    std::string received;  // every byte read so far (decrypted once TLS runs)

  private:
    std::size_t readSome(char* into, std::size_t size);

    int fd_;
    const TestCertificates* certificates_;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string pending_;
};

class LoopbackServer {
  public:
    using Script = std::function<void(ServerSide&)>;

    // Listens on 127.0.0.1 (any free port) and runs the script for the first connection.
    explicit LoopbackServer(Script script, const TestCertificates* certificates = nullptr);
    ~LoopbackServer();

    std::uint16_t port() const { return port_; }
    // Waits for the script to end; returns what the server received.
    std::string finish();

  private:
    void serve();

    Script script_;
    const TestCertificates* certificates_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::mutex acceptedMutex_;
    int acceptedFd_ = -1;  // while the script runs
    std::thread thread_;
    std::string received_;
};

// A port on 127.0.0.1 that refuses connections (bound, never listening).
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    std::uint16_t port() const { return port_; }

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A port on 127.0.0.1 whose accept queue is full, so a new connect never completes.
class StalledPort {
  public:
    StalledPort();
    ~StalledPort();
    std::uint16_t port() const { return port_; }

  private:
    int listenFd_ = -1;
    int fillerFd_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace orv::test
