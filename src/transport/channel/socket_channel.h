// The LineChannel over a TCP socket, with TLS through OpenSSL once the account or the server
// asks for it. Each channel owns its connection; the run that made it hands it the cancel
// token that its waits and connects watch.
//
// A channel destroyed normally closes its connection, sending the TLS closing alert and
// freeing the session while OpenSSL is still set up. A channel must therefore not be a static
// object: one destroyed after OpenSSL's own clean-up at program exit would free its session
// into a library that is gone.
#pragma once

#include <cstdint>
#include <string>

#include "transport/channel/cancel_token.h"
#include "transport/channel/line_channel.h"
#include "transport/channel/socket_connection.h"

namespace orv::channel {

class SocketChannel final : public LineChannel {
  public:
    explicit SocketChannel(CancelToken& cancel);
    SocketChannel(const SocketChannel&) = delete;
    SocketChannel& operator=(const SocketChannel&) = delete;

    std::string connect(const std::string& host, std::uint16_t port, Security security) override;
    std::string startTls() override;
    void close() override;
    void setExtraTrustedCertificates(const std::string& pemFile) override {
        connection_.setExtraTrustedCertificates(pemFile);
    }

    void sendLine(const std::string& line, LogAs logAs) override;
    void sendText(const std::string& bytes, const std::string& logText) override;
    DotBlock optWaitDotBlock(std::size_t limit, const BlockProgress& progress) override;
    std::string getLine() override;
    std::string waitLine() override;
    std::string optWaitLine() override;

    void setReplyDeadline(std::int64_t tick) override { replyDeadline_ = tick; }

    std::string takeReceived() override;
    std::size_t receivedLength() const override;

    bool connected() const override;
    bool secure() const override;
    std::string endText() const override;
    std::string remoteHost() const override;
    std::string localHostName() const override;

  private:
    std::string openTcp(const std::string& host, std::uint16_t port, std::int64_t t0);
    std::string secureConnection(std::int64_t t0);
    void sendAll(const std::string& text);
    bool askGoOnWaiting();
    bool abandonedWait();

    CancelToken& cancel_;
    SocketConnection connection_;
    std::int64_t replyDeadline_ = 0;
};

}  // namespace orv::channel
