// Taking a message file into a folder ("Import message..." of the folder menu): which folders
// refuse it, and the index values an imported message gets.
#pragma once

#include <string>

#include "core/date_values.h"
#include "message/mail_message.h"

namespace orv {

// The headers of the message source with its index values: Date is the Date header in local
// time, or now when that lies in the future, as short date, a blank and short time; RDate is
// the same moment as YYYYMMDDhhmm; the attachment flag follows the content type.
MailMessage ImportedHeaders(const std::string& source, DateValue now);

// The Outbox and the Drafts hold only messages waiting to be sent, which carry X-Unsent.
bool ImportRefused(const MailMessage& headers, const std::string& folderBase);

enum class ImportOutcome { Imported, Refused, Failed };

struct MessageImport {
    ImportOutcome outcome = ImportOutcome::Imported;
    std::string error;  // SaveMsg's error text when Failed
};

// Stores the message source in the folder as an imported message, unless the folder refuses it.
MessageImport ImportMessage(const std::string& source, const std::string& folderBase,
                            DateValue now);

}  // namespace orv
