// The account window's "Test" must find out whether the SMTP server would take mail from the
// account as it is set up: a server that wants a login, or dislikes the sender, says so only
// when the envelope starts. This channel passes the SMTP session's traffic through unchanged
// and, just before the session's QUIT, offers the envelope sender (MAIL FROM) and takes it
// back (RSET), keeping the server's answer. Nothing is ever sent.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "transport/channel/forwarding_channel.h"

namespace orv::transport {

class SenderProbeChannel final : public channel::ForwardingChannel {
  public:
    SenderProbeChannel(channel::LineChannel& inner, std::string sender)
        : ForwardingChannel(inner), sender_(std::move(sender)) {}

    // The server's whole reply to MAIL FROM; nothing when the session never reached QUIT or
    // the connection ended before the reply.
    const std::optional<std::string>& senderReply() const { return senderReply_; }

    void sendLine(const std::string& line, channel::LogAs logAs) override;

  private:
    void probeSender();
    std::optional<std::string> command(const std::string& line);

    const std::string sender_;
    std::optional<std::string> senderReply_;
};

}  // namespace orv::transport
