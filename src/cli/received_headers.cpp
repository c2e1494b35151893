#include "cli/received_headers.h"

#include "message/mail_date.h"
#include "message/mail_headers.h"

namespace orv::cli {

MailMessage ReceivedHeaders(const std::string& source, DateValue now) {
    MailMessage headers = GetMailHeaders(source);
    DateValue sent = GetDateByHeader(headers.Date, true);
    if (sent > now) sent = now;
    headers.Date = ShortDate(sent) + " " + ShortTime(sent);
    headers.RDate = RDate(now);
    headers.Attachment = HasAttachment(headers.ContentType, source) ? 1 : 0;
    headers.Read = 0;
    return headers;
}

}  // namespace orv::cli
