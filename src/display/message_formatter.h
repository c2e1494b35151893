// Turns the stored source of one message into everything the main window shows: the subject,
// the text with its colours, header lines and notes, the attachment menu, and for HTML mail
// the prepared page. The MIME structure is walked by formatting the chosen part the same way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "display/display_runs.h"
#include "display/display_settings.h"
#include "message/mail_message.h"

namespace orv {

// Nested parts are followed this deep; a part below is shown as plain text.
constexpr int kMaxPartDepth = 20;

inline const std::string kHasAttachmentsNote = "This message has attachments";
inline const std::string kAlsoInHTMLNote = "This message is also available in HTML";

// One item of the attachment menu: its caption (with "&" accelerator) and, as its tag, a
// complete message holding the attachment.
struct AttachmentEntry {
    std::string caption;
    std::string tag;
    bool operator==(const AttachmentEntry&) const = default;
};

// The working state the main window keeps about the message it shows.
struct DisplayState {
    MailMessage currMail;              // headers of the text formatted last
    std::string headerBlock;           // the header lines of that text
    std::string currSource;            // the raw message of the outermost call
    std::string currPlainText;         // the body last put into the text box
    std::string currHTML;              // the shown page without the header table
    std::vector<std::string> parts;    // parts of the outermost multipart
    int chosenPart = -1;               // index into parts of the part shown
    bool htmlShown = false;            // the web view shows the message
    std::vector<int> attachmentParts;  // indexes into parts of the attachments
};

struct FormattedMail {
    std::string subject;
    std::string fontName;
    double fontSize = 11;
    // The text box content; the single word "HTML" when the web view shows the message.
    std::vector<DisplayRun> runs;
    bool attached = false;  // the "Attached" indicator is black
    std::vector<AttachmentEntry> attachments;
    std::string htmlPage;                // path of the page file when the web view shows it
    std::vector<std::string> tempFiles;  // every temporary file written (pictures, page)
    DisplayState state;
};

// Receives "Loading mail (NNN%). Please stand by..." while a long text is filled (at most
// every 500 ms, the first after 500 ms), and "" when filling ends.
using ProgressCallback = std::function<void(const std::string&)>;

// Formats a message. forceHTML allows HTML display even when the settings switch it off (the
// "also available in HTML" link).
FormattedMail FormatMail(const std::string& mail, bool forceHTML, const DisplaySettings& settings,
                         const ProgressCallback& progress = {});

// Appends a note in square brackets: "[" and "] " in the header colour, the text in the
// header colour, or in the link colour, underlined and marked as a link when isLink.
void AttachTotxtMsg(std::vector<DisplayRun>& runs, const std::string& stringToAttach,
                    const DisplaySettings& settings, bool isLink = false);

}  // namespace orv
