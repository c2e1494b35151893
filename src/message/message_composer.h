// The complete source of an outgoing message, and its record for the folder index.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "message/mail_message.h"

namespace orv {

// HTML2Text and HTMLEncode of the display code, which builds on this library: the caller
// passes them in. htmlToText takes the HTML and the pattern written for each picture.
using HtmlToTextFunction = std::function<std::string(const std::string&, const std::string&)>;
using HtmlEncodeFunction = std::function<std::string(const std::string&)>;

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
    int noSig = 0;             // 0: no signature; n > 0: signature number n - 1
    // Finished parts of inline pictures (AttachFilewithCID); the local pictures the HTML
    // refers to are embedded after them.
    std::vector<std::string> htmlAttachments;
    std::string htmlBackground;  // path of a background sound for the HTML text
    std::string currHTMLPath;    // folder against which relative picture paths are resolved
    // Makes htmlPlainText when that is empty, and the text of an HTML signature; without it an
    // HTML signature goes into the text part as it stands.
    HtmlToTextFunction htmlToText;
    // Makes a plain signature fit for the HTML text; without it only "&", "<", ">" and
    // double quotes are escaped and line ends become "<br>".
    HtmlEncodeFunction htmlEncode;
};

// Builds the source and fills the index record. False when the user declined at one of the
// questions (no recipient, empty subject, an address that does not look like one).
bool MakeMailSource(std::string& mailSource, MailMessage& mailHeaders, const MailDraft& draft);

// A message whose content is a file: an .eml file goes out as it is with the new Subject, To
// and From; an HTML file as an HTML message (pictures embedded); any other file as its text.
// False when the file does not exist or the user declined.
bool MakeMailSourceFromFile(std::string& mailSource, MailMessage& currMail,
                            const std::string& fileName, const std::string& recipients,
                            const std::string& subject, const std::string& fromAcc,
                            const HtmlToTextFunction& htmlToText = {});

}  // namespace orv
