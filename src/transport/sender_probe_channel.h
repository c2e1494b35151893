// The account window's "Test" must find out whether the SMTP server would take mail from the
// account as it is set up: a server that wants a login, or dislikes the sender, says so only
// when the envelope starts. This channel passes the SMTP session's traffic through unchanged
// and, just before the session's QUIT, offers the envelope sender (MAIL FROM) and takes it
// back (RSET), keeping the server's answer. Nothing is ever sent.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "transport/channel/line_channel.h"

namespace orv::transport {

class SenderProbeChannel final : public channel::LineChannel {
  public:
    SenderProbeChannel(channel::LineChannel& inner, std::string sender)
        : inner_(inner), sender_(std::move(sender)) {}

    // The server's whole reply to MAIL FROM; nothing when the session never reached QUIT or
    // the connection ended before the reply.
    const std::optional<std::string>& senderReply() const { return senderReply_; }

    std::string connect(const std::string& host, std::uint16_t port, Security security) override {
        return inner_.connect(host, port, security);
    }
    std::string startTls() override { return inner_.startTls(); }
    void close() override { inner_.close(); }
    void setExtraTrustedCertificates(const std::string& pemFile) override {
        inner_.setExtraTrustedCertificates(pemFile);
    }
    void sendLine(const std::string& line, channel::LogAs logAs) override;
    void sendText(const std::string& bytes, const std::string& logText) override {
        inner_.sendText(bytes, logText);
    }
    channel::DotBlock optWaitDotBlock(std::size_t limit,
                                      const channel::BlockProgress& progress) override {
        return inner_.optWaitDotBlock(limit, progress);
    }
    std::string getLine() override { return inner_.getLine(); }
    std::string waitLine() override { return inner_.waitLine(); }
    std::string optWaitLine() override { return inner_.optWaitLine(); }
    std::string takeReceived() override { return inner_.takeReceived(); }
    std::size_t receivedLength() const override { return inner_.receivedLength(); }
    bool connected() const override { return inner_.connected(); }
    bool secure() const override { return inner_.secure(); }
    std::string endText() const override { return inner_.endText(); }
    std::string remoteHost() const override { return inner_.remoteHost(); }
    std::string localHostName() const override { return inner_.localHostName(); }

  private:
    void probeSender();
    std::optional<std::string> command(const std::string& line);

    channel::LineChannel& inner_;
    const std::string sender_;
    std::optional<std::string> senderReply_;
};

}  // namespace orv::transport
