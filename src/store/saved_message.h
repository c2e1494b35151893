// A message record as the store operations make it from parsed headers, and the reports that
// tell the views about added and removed messages. Shared by the single-message operations
// and the bulk batch.
#pragma once

#include <string>

#include "message/mail_message.h"
#include "store/save_mail.h"

namespace orv {

// The index record of a message (Start and Length are filled in by the caller).
SaveMail RecordOf(const MailMessage& m);
MailMessage MessageOf(const SaveMail& record);

// Tells the folder views that message `number` was added to or removed from the folder, or
// that its unread count changed. The list row is only made when someone is listening.
void ReportMessageAdded(int number, const SaveMail& record, const std::string& mail,
                        const std::string& destPath);
void ReportMessageRemoved(int number, const std::string& destPath);
void ReportUnreadCountChanged(const std::string& base);

}  // namespace orv
