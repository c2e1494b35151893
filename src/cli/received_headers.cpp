#include "cli/received_headers.h"

#include "core/helpers.h"
#include "message/mail_date.h"
#include "message/mail_headers.h"

namespace orv::cli {

bool HasAttachment(const std::string& contentType, const std::string& source) {
    const std::string type = LCase(contentType);
    if (type.find('/') != std::string::npos) {
        return type.find("text/") == std::string::npos &&
               type.find("multipart/alternative") == std::string::npos &&
               type.find("multipart/related") == std::string::npos;
    }
    return LCase(source).find("\r\nbegin 666 ") != std::string::npos;
}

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
