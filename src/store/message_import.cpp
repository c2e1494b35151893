#include "store/message_import.h"

#include "message/received_record.h"
#include "store/message_store.h"

namespace orv {

bool ImportRefused(const MailMessage& headers, const std::string& folderBase) {
    return headers.XUnsent.empty() && (folderBase == "Drafts" || folderBase == "Outbox");
}

MessageImport ImportMessage(const std::string& source, const std::string& folderBase,
                            DateValue now) {
    MailMessage headers = ReceivedRecord(source, now);
    if (ImportRefused(headers, folderBase)) return {ImportOutcome::Refused, {}};
    std::string error = SaveMsg(headers, source, folderBase);
    if (!error.empty()) return {ImportOutcome::Failed, std::move(error)};
    return {};
}

}  // namespace orv
