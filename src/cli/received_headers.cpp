#include "cli/received_headers.h"

#include "message/received_record.h"

namespace orv::cli {

MailMessage ReceivedHeaders(const std::string& source, DateValue now) {
    // The index values of an imported message, received now rather than when it was sent.
    MailMessage headers = ReceivedRecord(source, now);
    headers.RDate = RDate(now);
    headers.Read = 0;
    return headers;
}

}  // namespace orv::cli
