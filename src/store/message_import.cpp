#include "store/message_import.h"

#include "message/received_record.h"
#include "store/message_store.h"
#include "store/standard_folders.h"

namespace orv {

bool ImportRefused(const MailMessage& headers, const std::string& folderBase) {
    return headers.XUnsent.empty() && IsUnsent(folderBase);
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
