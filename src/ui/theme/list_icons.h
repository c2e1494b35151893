// The small pictures of the folder tree and the message list, drawn in the theme's colours:
// "FolderClosed", "Drafts", "OrvMail", "Inbox", "Outbox", "Trash" for folders and
// "MsgUnread", "MsgUnAttached", "MsgRead", "MsgAttached" for messages.
#pragma once

#include <QIcon>
#include <string>

namespace orv::ui {

// The picture of that name; a blank picture for an unknown name.
QIcon ListImage(const std::string& name);

// The picture of a message in the list: "MsgUnread", "MsgUnAttached" (unread, with
// attachments), "MsgRead" or "MsgAttached" (read, with attachments).
std::string MessageImageName(bool read, bool attachment);

}  // namespace orv::ui
