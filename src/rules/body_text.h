// The text of a message's body as the body condition of the filter rules tests it.
#pragma once

#include <string>

#include "message/mail_message.h"

namespace orv::rules {

// The body after the header block, decoded to UTF-8: a single text part is freed of its
// quoted-printable or base64 transfer encoding and read in its declared charset; a multipart
// message gives the text of its first text/plain part (nested parts included); anything else
// is the raw text.
std::string DecodedBodyText(const MailMessage& headers, const std::string& mail);

}  // namespace orv::rules
