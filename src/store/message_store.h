// Saving, copying and deleting whole messages. Each reports the messages it adds and removes
// and the unread counts it changes to the observer of StoreViews() (see store_views.h).
#pragma once

#include <string>

#include "message/mail_message.h"

namespace orv {

// Stores the source mail as a new message of folder destPath. Outside the Outbox and Drafts
// the From and To of mailHeaders are replaced by their display names (the caller sees this).
// Returns "" on success, else the error text "Couldn't save message: ...". The source is
// written and flushed before its index record, so a failure never leaves a record without
// its bytes.
std::string SaveMsg(MailMessage& mailHeaders, const std::string& mail, const std::string& destPath);

// Copies message mailnumber of origPath into destPath; with deleteMsg the original is
// deleted once the copy is stored (a move). Returns "" or "Couldn't copy message: ...".
std::string CopyMsg(int mailnumber, const std::string& origPath, const std::string& destPath,
                    bool deleteMsg = true);

// Marks the message deleted, updates the folder's counts and reports the removal.
void DelMsg(int mailnumber, const std::string& destPath);

}  // namespace orv
