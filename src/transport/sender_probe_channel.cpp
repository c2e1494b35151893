/*
 * Passes every SMTP line through to the inner channel, except that the session's QUIT is first
 * preceded by MAIL FROM for the account's sender. If that gets a reply, RSET follows, and only the
 * MAIL FROM reply is kept.
 */
#include "transport/sender_probe_channel.h"

#include "core/helpers.h"
#include "transport/smtp/smtp_commands.h"
#include "transport/smtp/smtp_replies.h"

namespace orv::transport {

void SenderProbeChannel::sendLine(const std::string& line, channel::LogAs logAs) {
    // The probe is skipped only once a reply is kept.
    if (line == smtp::kQuitCommand && !senderReply_) probeSender();
    inner().sendLine(line, logAs);
}

// RSET is sent whatever MAIL FROM brought, so the server forgets the envelope before QUIT.
void SenderProbeChannel::probeSender() {
    senderReply_ = command(smtp::MailFromCommand(sender_));
    if (senderReply_) command(smtp::kRsetCommand);
}

std::optional<std::string> SenderProbeChannel::command(const std::string& line) {
    inner().sendLine(line, channel::LogAs::Text);
    smtp::ReplyLines reply;
    for (;;) {
        const std::string received = inner().optWaitLine();
        // The connection ended before the reply was complete, so no reply is kept.
        if (received == kNoLine) return std::nullopt;
        if (reply.add(received)) return reply.text();
    }
}

}  // namespace orv::transport
