// A channel that hands every call to another channel: the base of channels that watch or add
// to a session's traffic and override only the calls they care about. Every call, the reply
// deadline included, reaches the inner channel unless a subclass says otherwise.
#pragma once

#include "transport/channel/line_channel.h"

namespace orv::channel {

class ForwardingChannel : public LineChannel {
  public:
    explicit ForwardingChannel(LineChannel& inner) : inner_(inner) {}

    std::string connect(const std::string& host, std::uint16_t port, Security security) override {
        return inner_.connect(host, port, security);
    }
    std::string startTls() override { return inner_.startTls(); }
    void close() override { inner_.close(); }
    void setExtraTrustedCertificates(const std::string& pemFile) override {
        inner_.setExtraTrustedCertificates(pemFile);
    }
    void sendLine(const std::string& line, LogAs logAs) override { inner_.sendLine(line, logAs); }
    void sendText(const std::string& bytes, const std::string& logText) override {
        inner_.sendText(bytes, logText);
    }
    DotBlock optWaitDotBlock(std::size_t limit, const BlockProgress& progress) override {
        return inner_.optWaitDotBlock(limit, progress);
    }
    std::string getLine() override { return inner_.getLine(); }
    std::string waitLine() override { return inner_.waitLine(); }
    std::string optWaitLine() override { return inner_.optWaitLine(); }
    void setReplyDeadline(std::int64_t tick) override { inner_.setReplyDeadline(tick); }
    std::string takeReceived() override { return inner_.takeReceived(); }
    std::size_t receivedLength() const override { return inner_.receivedLength(); }
    bool connected() const override { return inner_.connected(); }
    bool secure() const override { return inner_.secure(); }
    std::string endText() const override { return inner_.endText(); }
    std::string remoteHost() const override { return inner_.remoteHost(); }
    std::string localHostName() const override { return inner_.localHostName(); }

  protected:
    LineChannel& inner() { return inner_; }

  private:
    LineChannel& inner_;
};

}  // namespace orv::channel
