// The index values of a message taken in as received mail: its parsed headers, the Date
// shown in lists (the Date header in local time, never later than now), the attachment
// flag from its content type, the time of receipt, and unread.
#pragma once

#include <string>

#include "core/date_values.h"
#include "message/mail_message.h"

namespace orv::cli {

MailMessage ReceivedHeaders(const std::string& source, DateValue now);

}  // namespace orv::cli
