// The SMTP send session: one send order of a send/receive run. It greets the account's
// server, authenticates when the account asks for it, and sends the queued messages of the
// order one by one, read through its host; a message the server accepted is handed back to
// the host for filing (in Sent, out of the Outbox), a refused one stays queued for the next
// run.
#pragma once

#include <string>
#include <vector>

#include "core/accounts/accounts.h"
#include "transport/channel/cancel_token.h"
#include "transport/channel/line_channel.h"
#include "transport/session_end.h"
#include "transport/smtp/send_host.h"

namespace orv::smtp {

struct SendOutcome {
    // Finished (text is the order's result text) or Failed (text is the error, a cancel's
    // too); a send order has no end of its own for a cancel.
    transport::SessionEnd end = transport::SessionEnd::Failed;
    std::string text;
    int sent = 0;     // messages the server accepted
    int refused = 0;  // messages the server refused (recipient, DATA or text): still queued
};

// Sends queued messages `outboxNumbers` of the account over the channel (connected,
// secured and closed here). SMTP after POP3 is the run's business and happens before.
SendOutcome SendMail(channel::LineChannel& channel, channel::CancelToken& cancel,
                     const Account& account, const std::vector<int>& outboxNumbers, SendHost& host);

}  // namespace orv::smtp
