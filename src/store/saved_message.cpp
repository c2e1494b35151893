#include "store/saved_message.h"

#include "core/helpers.h"
#include "message/mail_addresses.h"
#include "message/mail_headers.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/standard_folders.h"
#include "store/store_views.h"

namespace orv {

namespace {

// A list column as the folder view shows it: trimmed, "[SMF]" answered from the source.
std::string ShownValue(const SaveMail& record, TextField f, const std::string& header,
                       const std::string& mail) {
    std::string value = Trim(record.text(f));
    return value == kSmfMarker ? GetMailHeader(mail, header) : value;
}

// A saved message as a folder listing shows it, its columns answered from the source in hand.
ListedMessage ListedOf(int number, const SaveMail& record, const std::string& mail) {
    ListedMessage m;
    m.number = number;
    m.record = record;
    m.subject = ShownValue(record, field::Subject, "Subject", mail);
    m.from = ShownValue(record, field::From, "From", mail);
    m.to = ShownValue(record, field::To, "To", mail);
    m.date = ShownValue(record, field::Date, "Date", mail);
    m.rdate = Trim(record.text(field::RDate));
    return m;
}

}  // namespace

SaveMail RecordOf(const MailMessage& m) {
    SaveMail record;
    record.setText(field::Subject, ShortenString(m.Subject, field::Subject.size));
    record.setText(field::From, ShortenString(m.From, field::From.size));
    record.setText(field::To, ShortenString(m.To, field::To.size));
    record.setFlag(field::Read, m.Read != 0);
    record.setFlag(field::Attachment, m.Attachment != 0);
    record.setText(field::Date, ShortenString(m.Date, field::Date.size));
    record.setText(field::RDate, m.RDate);
    record.setText(field::MID, ShortenString(m.MessageID, field::MID.size));
    record.setText(field::XUnsent, ShortenString(m.XUnsent, field::XUnsent.size));
    record.setFlag(field::Deleted, false);
    return record;
}

MailMessage MessageOf(const SaveMail& record) {
    MailMessage m;
    m.Subject = record.text(field::Subject);
    m.Date = record.text(field::Date);
    m.RDate = record.text(field::RDate);
    m.Attachment = record.attachment() ? 1 : 0;
    m.XUnsent = record.text(field::XUnsent);
    m.Read = record.read() ? 1 : 0;
    m.To = record.text(field::To);
    m.MessageID = record.text(field::MID);
    m.From = record.text(field::From);
    return m;
}

// The list row is only made when someone is listening: bulk saving has no window.
void ReportMessageAdded(int number, const SaveMail& record, const std::string& mail,
                        const std::string& destPath) {
    StoreViews().contents.notify([&](FolderContentsObserver& observer) {
        observer.messageAdded(
            destPath, ListItemOf(ListedOf(number, record, mail), ListShowsRecipients(destPath)));
    });
}

void ReportMessageRemoved(int number, const std::string& destPath) {
    StoreViews().contents.notify(
        [&](FolderContentsObserver& observer) { observer.messageRemoved(destPath, number); });
}

void ReportUnreadCountChanged(const std::string& base) {
    StoreViews().contents.notify(
        [&](FolderContentsObserver& observer) { observer.unreadCountChanged(base); });
}

}  // namespace orv
