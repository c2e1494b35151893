/*
 * Builds a received message's headers from its source and the current time, refuses it for an
 * unsent-only folder when it lacks X-Unsent, and otherwise stages it in a batch. ImportMessage
 * does the staging and the commit in a batch of its own.
 */
#include "store/message_import.h"

#include "message/received_record.h"
#include "store/standard_folders.h"

namespace orv {

bool ImportRefused(const MailMessage& headers, const std::string& folderBase) {
    return headers.XUnsent.empty() && IsUnsent(folderBase);
}

MessageImport StageImport(MessageBatch& batch, const std::string& source,
                          const std::string& folderBase, DateValue now) {
    MailMessage headers = ReceivedRecord(source, now);
    if (ImportRefused(headers, folderBase)) return {ImportOutcome::Refused, {}};
    std::string error = batch.add(headers, source, folderBase);
    if (!error.empty()) return {ImportOutcome::Failed, std::move(error)};
    return {};
}

MessageImport ImportMessage(const std::string& source, const std::string& folderBase,
                            DateValue now) {
    MessageBatch batch;
    MessageImport staged = StageImport(batch, source, folderBase, now);
    // A refusal or a failed add returns unchanged; the destructor of the uncommitted batch then
    // releases the folder's receiving mark.
    if (staged.outcome != ImportOutcome::Imported) return staged;
    std::string error = batch.commit();
    if (!error.empty()) return {ImportOutcome::Failed, std::move(error)};
    return {};
}

}  // namespace orv
