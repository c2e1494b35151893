// A LineChannel held in memory, for the tests of the sessions. The test (or a script) plays
// the server: what it sends lands in the receive buffer, and every line the client sends is
// recorded. Nothing arrives by itself in memory, so a wait that finds no line on an open
// connection gives the server side one chance to act (onSilence); a server that still says
// nothing has ended the conversation, and the wait ends as for a closed connection instead
// of hanging.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transport/channel/cancel_token.h"
#include "transport/channel/line_channel.h"

namespace orv::test {

class MemoryChannel : public channel::LineChannel {
  public:
    explicit MemoryChannel(channel::CancelToken& cancel);
    MemoryChannel(const MemoryChannel&) = delete;
    MemoryChannel& operator=(const MemoryChannel&) = delete;

    // The server's side: bytes exactly as sent (line ends included), and the server's close.
    void serverSends(const std::string& bytes);
    void serverCloses();

    std::vector<std::string> sentLines;  // every line the client sent, without CR LF
    std::string connectFailure;          // when set, connect fails with this text
    std::uint16_t dialledPort = 0;       // port and security of the last connect
    Security dialledSecurity = Security::Plain;
    std::string localName = "localhost";

    std::string connect(const std::string& host, std::uint16_t port, Security security) override;
    std::string startTls() override;
    void close() override;
    void setExtraTrustedCertificates(const std::string&) override {}

    void sendLine(const std::string& line, channel::LogAs logAs) override;
    // Pipelined commands and message texts are recorded (and shown to the script) line by line.
    void sendText(const std::string& bytes, const std::string& logText) override;
    channel::DotBlock optWaitDotBlock(std::size_t limit,
                                      const channel::BlockProgress& progress) override;
    std::string getLine() override;
    std::string waitLine() override;
    std::string optWaitLine() override;

    std::string takeReceived() override;
    std::size_t receivedLength() const override { return received_.size(); }

    bool connected() const override { return connected_; }
    bool secure() const override { return secure_; }
    std::string endText() const override { return endText_; }
    std::string remoteHost() const override { return host_; }
    std::string localHostName() const override { return localName; }

  protected:
    // What a scripted server does when the client acts. By default the server accepts every
    // line and every TLS handshake, and says nothing.
    virtual void onConnected() {}
    virtual void onLineSent(const std::string& /*line*/) {}
    // "" when the handshake succeeds, else the failure text startTls returns.
    virtual std::string onStartTls() { return ""; }
    // The client waits and nothing is buffered: the server's last chance to act.
    virtual void onSilence() {}

    channel::CancelToken& cancelToken() { return cancel_; }

  private:
    void awaitServer();
    std::optional<std::string> takeDotBlock();

    channel::CancelToken& cancel_;
    std::string received_;
    std::string host_;
    std::string endText_;
    bool connected_ = false;
    bool secure_ = false;
};

}  // namespace orv::test
