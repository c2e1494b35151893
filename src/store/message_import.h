// Taking a message file into a folder ("Import message..." of the folder menu): which folders
// refuse it, and the index values an imported message gets.
#pragma once

#include <string>

#include "core/date_values.h"
#include "message/mail_message.h"
#include "store/message_batch.h"

namespace orv {

// The Outbox and the Drafts hold only messages waiting to be sent, which carry X-Unsent.
bool ImportRefused(const MailMessage& headers, const std::string& folderBase);

enum class ImportOutcome { Imported, Refused, Failed };

struct MessageImport {
    ImportOutcome outcome = ImportOutcome::Imported;
    std::string error;  // SaveMsg's error text when Failed
};

// Stages the message source in the batch as an imported message for the folder, unless the
// folder refuses it; it is stored when the batch commits.
MessageImport StageImport(MessageBatch& batch, const std::string& source,
                          const std::string& folderBase, DateValue now);

// Stores the message source in the folder as an imported message, unless the folder refuses
// it: staged and committed in a batch of its own.
MessageImport ImportMessage(const std::string& source, const std::string& folderBase,
                            DateValue now);

}  // namespace orv
