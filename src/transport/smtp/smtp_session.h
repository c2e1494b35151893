// The SMTP send session: one send order of a send/receive run. It greets the account's
// server, authenticates when the account asks for it, and sends the queued Outbox messages
// of the order one by one; a message the server accepted is filed in Sent and leaves the
// Outbox, a refused one stays queued for the next run.
#pragma once

#include <string>
#include <vector>

#include "core/accounts/accounts.h"
#include "transport/channel/cancel_token.h"
#include "transport/channel/line_channel.h"
#include "transport/smtp/send_host.h"

namespace orv::smtp {

struct SendOutcome {
    bool finished = false;  // true: text is the order's result text; false: the error text
    std::string text;
    int sent = 0;     // messages the server accepted
    int refused = 0;  // messages the server refused (recipient, DATA or text): still queued
};

// Sends Outbox messages `outboxNumbers` of the account over the channel (connected,
// secured and closed here). SMTP after POP3 is the run's business and happens before.
SendOutcome SendMail(channel::LineChannel& channel, channel::CancelToken& cancel,
                     const Account& account, const std::vector<int>& outboxNumbers, SendHost& host);

}  // namespace orv::smtp
