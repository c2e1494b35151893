#include "store/message_import.h"

#include "message/mail_date.h"
#include "message/mail_headers.h"
#include "store/message_store.h"

namespace orv {

MailMessage ImportedHeaders(const std::string& source, DateValue now) {
    MailMessage headers = GetMailHeaders(source);
    DateValue sent = GetDateByHeader(headers.Date, true);
    if (sent > now) sent = now;
    headers.Date = ShortDate(sent) + " " + ShortTime(sent);
    headers.RDate = RDate(sent);
    headers.Attachment = HasAttachment(headers.ContentType, source) ? 1 : 0;
    return headers;
}

bool ImportRefused(const MailMessage& headers, const std::string& folderBase) {
    return headers.XUnsent.empty() && (folderBase == "Drafts" || folderBase == "Outbox");
}

MessageImport ImportMessage(const std::string& source, const std::string& folderBase,
                            DateValue now) {
    MailMessage headers = ImportedHeaders(source, now);
    if (ImportRefused(headers, folderBase)) return {ImportOutcome::Refused, {}};
    std::string error = SaveMsg(headers, source, folderBase);
    if (!error.empty()) return {ImportOutcome::Failed, std::move(error)};
    return {};
}

}  // namespace orv
