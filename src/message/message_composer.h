// The complete source of an outgoing message, and its record for the folder index.
#pragma once

#include <string>
#include <vector>

#include "message/mail_message.h"

namespace orv {

// What the compose window or a filter rule supplies. Texts are UTF-8.
struct MailDraft {
    std::string recipient;  // the To list as typed
    std::string subject;
    std::string fromAcc;                   // key of the sending account
    std::string body;                      // plain text, used when htmlBody is empty
    std::vector<std::string> attachments;  // finished MIME parts (MakeAttachmentPart)
    std::string htmlBody;                  // non-empty: an HTML message
    // The plain alternative of htmlBody. The caller makes it (HTML2Text lives with the
    // display code, which builds on this library, not the other way round).
    std::string htmlPlainText;
    std::string cc;
    std::string bcc;
    std::string otherHeaders;  // header lines put in front, each ending with CR LF
};

// Builds the source and fills the index record. False when the user declined at one of the
// questions (no recipient, empty subject, an address that does not look like one).
bool MakeMailSource(std::string& mailSource, MailMessage& mailHeaders, const MailDraft& draft);

}  // namespace orv
