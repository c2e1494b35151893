// Header questions on a whole message text (header lines, empty line, body; CR LF line ends).
#pragma once

#include <string>
#include <string_view>

#include "message/mail_message.h"

namespace orv {

// Parses the header block. allHeaders receives every line read (unfolded and decoded)
// joined by CR LF, the empty line included. The last occurrence of a header wins.
// RDate, Attachment and Read stay empty / 0 for the caller to fill.
MailMessage GetMailHeaders(const std::string& mail, std::string& allHeaders);
MailMessage GetMailHeaders(const std::string& mail);

// The value of the first occurrence of the header (name without colon, any case) that has
// a non-empty value; "" when there is none.
std::string GetMailHeader(const std::string& mail, const std::string& header);

// headers with the line of tag replaced by tag + ": " + value, or with such a line appended
// behind a CR LF when the tag does not occur.
std::string OverwriteHeader(const std::string& headers, const std::string& tag,
                            const std::string& value);

// The attachment flag of a received message: by its content type, or for messages without
// one by a uuencoded file in the text.
bool HasAttachment(const std::string& contentType, std::string_view source);

}  // namespace orv
