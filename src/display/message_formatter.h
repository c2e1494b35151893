// Turns the stored source of one message into everything the main window shows: the subject,
// the text with its colours, header lines and notes, the attachment menu, and for HTML mail
// the prepared page. The MIME structure is walked by formatting the chosen part the same way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_runs.h"
#include "display/display_settings.h"
#include "message/mail_message.h"

namespace orv {

// Nested parts are followed this deep; a part below is shown as plain text.
constexpr int kMaxPartDepth = 20;

inline const std::string kHasAttachmentsNote = "This message has attachments";
inline const std::string kAlsoInHTMLNote = "This message is also available in HTML";
// Shown in place of a message when the memory to show it cannot be had.
inline const std::string kNotEnoughMemoryText =
    "This message cannot be shown: there is not enough memory for it.";

// A view of bytes together with the storage it points into, which it keeps alive: the parts
// of a message are views of its bytes, shared by the display state and the attachment menu
// and never copied one by one.
struct SharedText {
    std::shared_ptr<const std::string> storage;
    std::string_view text;
};

// One item of the attachment menu: its caption (with "&" accelerator) and, as its tag, a
// complete message holding the attachment: the header lines the attachment inherits from the
// message around it, then the attachment's own bytes.
struct AttachmentEntry {
    std::string caption;
    std::shared_ptr<const std::string> inheritedHeaders;  // none for a uuencoded block
    SharedText part;

    // The complete message, put together when it is asked for.
    std::string tag() const;
};

// The working state the main window keeps about the message it shows.
struct DisplayState {
    MailMessage currMail;       // headers of the text formatted last
    std::string headerBlock;    // the header lines of that text
    std::string currSource;     // the raw message of the outermost call
    std::string currPlainText;  // the body last put into the text box
    std::string currHTML;       // the shown page without the header table
    // Parts of the outermost multipart, as they stand in its body: views kept valid by
    // partsStorage.
    std::shared_ptr<const std::string> partsStorage;
    std::vector<std::string_view> parts;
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
    std::string htmlPage;  // path of the page file when the web view shows it
    // Every temporary file written (pictures, page). A picture whose file an earlier showing
    // wrote is taken from there and not listed again.
    std::vector<std::string> tempFiles;
    DisplayState state;
};

// Receives "Loading mail (NNN%). Please stand by..." while a long text is filled (at most
// every 500 ms, the first after 500 ms), and "" when filling ends.
using ProgressCallback = std::function<void(const std::string&)>;

// Formats a message. forceHTML allows HTML display even when the settings switch it off (the
// "also available in HTML" link). When memory runs out the text is kNotEnoughMemoryText.
FormattedMail FormatMail(const std::string& mail, bool forceHTML, const DisplaySettings& settings,
                         const ProgressCallback& progress = {});

// Appends a note in square brackets: "[" and "] " in the header colour, the text in the
// header colour, or in the link colour, underlined and marked as a link when isLink.
void AttachTotxtMsg(std::vector<DisplayRun>& runs, const std::string& stringToAttach,
                    const DisplaySettings& settings, bool isLink = false);

}  // namespace orv
