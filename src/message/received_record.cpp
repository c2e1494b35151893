/*
 * Turns a raw message into its index record: parsed headers, filing date and attachment flag.
 */
#include "message/received_record.h"

#include "message/mail_date.h"
#include "message/mail_headers.h"

namespace orv {

MailMessage ReceivedRecord(const std::string& mail, DateValue now) {
    MailMessage record = GetMailHeaders(mail);
    DateValue date = GetDateByHeader(record.Date, true);
    // Clamping keeps a future-dated message from being filed ahead of its arrival.
    if (date > now) date = now;
    record.Date = ShortDate(date) + " " + ShortTime(date);
    record.RDate = RDate(date);
    record.Attachment = HasAttachment(record.ContentType, mail) ? 1 : 0;
    return record;
}

}  // namespace orv
