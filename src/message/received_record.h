// The index record of a message that arrives from outside (fetched from a server or imported
// from a file): its parsed headers, the date it is filed under and its attachment flag.
#pragma once

#include <string>

#include "core/date_values.h"
#include "message/mail_message.h"

namespace orv {

// The headers of mail with Date and RDate set from its Date header in local time (a date
// later than now, the time of arrival, becomes now) and the Attachment flag set.
MailMessage ReceivedRecord(const std::string& mail, DateValue now);

}  // namespace orv
