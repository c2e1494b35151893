// Whatever an SMTP server sends, read line by line into replies as the session does: a
// reply's text is its non-empty lines joined; the EHLO readers (authentication mechanisms,
// STARTTLS) take any lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "transport/channel/receive_buffer.h"
#include "transport/smtp/smtp_replies.h"

namespace {

void CheckReply(const orv::smtp::ReplyLines& reply) {
    std::string joined;
    for (const std::string& line : reply.lines()) {
        if (line.empty()) std::abort();
        joined += line;
    }
    if (joined != reply.text()) std::abort();
    orv::smtp::IsPositive(reply.text());
    orv::smtp::HasCode(reply.text(), "250");
    const std::string mechanisms = orv::smtp::AuthMechanisms(reply.lines());
    orv::smtp::ChooseAuthMechanism(mechanisms);
    orv::smtp::OffersStartTls(reply.lines());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::channel::ReceiveBuffer buffer;
    buffer.append(std::string_view(reinterpret_cast<const char*>(data), size));
    orv::smtp::ReplyLines reply;
    while (auto line = buffer.takeLine()) {
        if (!reply.add(*line)) continue;
        CheckReply(reply);
        reply = {};
    }
    CheckReply(reply);
    return 0;
}
