// A message waiting in the Outbox or Drafts taken apart again for the compose window: its
// headers, its text, its HTML, its attachments as the finished parts they were stored as,
// and the pictures its HTML shows. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "message/mail_message.h"

namespace orv::ui {

// A picture of the HTML text, embedded as a part addressed by its Content-ID.
struct StoredPicture {
    std::string contentID;  // without angle brackets
    std::string fileName;
    std::string bytes;
};

struct StoredDraft {
    MailMessage headers;
    std::string text;  // the plain text (UTF-8)
    std::string html;  // the HTML text (UTF-8), "" for a plain message
    std::vector<std::string> attachments;
    std::vector<StoredPicture> pictures;
};

StoredDraft ReadStoredDraft(const std::string& source);

// The message a compose window edits: "DelMsg" + "Message" + number + "#" + folder base name.
struct EditedMessage {
    int number = 0;
    std::string folder;
};
// False for a tag of another form.
bool ParseEditTag(const std::string& tag, EditedMessage& edited);
std::string MakeEditTag(int number, const std::string& folder);

}  // namespace orv::ui
