// The POP3 receive session: one receive order of a send/receive run. It logs in to the
// account's server, learns the mailbox, asks before very large messages, retrieves the rest,
// hands each to the run (rules and folders) and deletes it on the server, or remembers its
// unique id, only once the run has made it durable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/accounts/accounts.h"
#include "core/settings/setting_catalogue.h"
#include "transport/channel/cancel_token.h"
#include "transport/channel/line_channel.h"
#include "transport/pop3/receive_host.h"
#include "transport/session_end.h"

namespace orv::pop3 {

// Messages above this many bytes are never fetched unless the setting `MaxMailSize` says
// otherwise: the limit keeps the memory of a session bounded.
inline constexpr std::int64_t kDefaultMaxMailSize = setting::kMaxMailSize.def;

// The setting `MaxMailSize` in bytes (the default when missing, empty or below 1).
std::int64_t MaxMailSizeSetting();

struct ReceiveOptions {
    // Messages above this many bytes ask "Big mail" first; 0 never asks.
    std::int64_t askThreshold = 0;
    // Messages above this many bytes are never fetched (`MaxMailSize`).
    std::int64_t maxMailSize = kDefaultMaxMailSize;
};

struct ReceiveOutcome {
    transport::SessionEnd end = transport::SessionEnd::Failed;
    std::string text;
    int newMessages = 0;  // the mailbox count the server reported
};

// Fetches the mail of the account over the channel (connected, secured and closed here).
ReceiveOutcome ReceiveMail(channel::LineChannel& channel, channel::CancelToken& cancel,
                           const Account& account, const ReceiveOptions& options,
                           ReceiveHost& host);

// SMTP after POP3: connects, logs in and logs out again, so servers that allow sending only
// after a POP3 login accept the mail. "" on success, else the error text.
std::string LogInAndOut(channel::LineChannel& channel, channel::CancelToken& cancel,
                        const Account& account,
                        const std::function<void(const std::string&)>& showStatus);

}  // namespace orv::pop3
