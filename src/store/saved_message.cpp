/*
 * Converts between parsed messages and their fixed-width index records, and passes store changes
 * on to the content observers of StoreViews. RecordOf stores each text that fits its field and the
 * marker "[SMF]" otherwise. ListItemOf turns a record into a list row and reads any column that
 * holds the marker from the message source instead. MessageOf reads the record back, padding kept.
 */
#include "store/saved_message.h"

#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/mail_addresses.h"
#include "message/mail_headers.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/store_views.h"

namespace orv {

namespace {

// A list column as the folder view shows it: trimmed, "[SMF]" answered from the source.
std::string ShownValue(const SaveMail& record, TextField f, const std::string& header,
                       const std::string& mail) {
    // Trimming comes first because text() returns the padded field: "[SMF]" followed by 95 blanks
    // equals the marker only once trimmed.
    std::string value = Trim(record.text(f));
    return value == kSmfMarker ? GetMailHeader(mail, header) : value;
}

std::string ListIcon(bool read, bool attachment) {
    if (read) return attachment ? "MsgAttached" : "MsgRead";
    return attachment ? "MsgUnAttached" : "MsgUnread";
}

MessageListItem ListItemOf(int number, const SaveMail& record, const std::string& mail,
                           const std::string& destPath) {
    MessageListItem item;
    item.key = "Message" + std::to_string(number);
    item.text = ShownValue(record, field::Subject, "Subject", mail);
    item.icon = ListIcon(record.read(), record.attachment());
    // Sent, Outbox, Drafts and their sub-folders put the To column in the sender slot; every other
    // folder shows From.
    item.sender = ListShowsRecipients(destPath) ? ShownValue(record, field::To, "To", mail)
                                                : ShownValue(record, field::From, "From", mail);
    item.date = ShownValue(record, field::Date, "Date", mail);
    // RecordOf cuts RDate to its width and never stores the marker there, so the source is not
    // asked for it.
    item.rdate = Trim(record.text(field::RDate));
    // The message's place in its folder file: a start of 1024 and a length of 300 give "1024;300".
    item.tag = std::to_string(record.start()) + ";" + std::to_string(record.length());
    item.red = !record.read();
    // Red marks every unread row; bold also needs the setting and never applies to read rows.
    item.bold = item.red && ReadSetting(setting::kMsgListFontBold);
    return item;
}

}  // namespace

bool KeepsFullAddresses(const std::string& destPath) {
    // An exact, case-sensitive match, so a sub-folder or "outbox" gives false.
    return destPath == "Outbox" || destPath == "Drafts";
}

SaveMail RecordOf(const MailMessage& m) {
    SaveMail record;
    // A 120-byte subject does not fit the 100-byte field, so "[SMF]" is stored and the list later
    // shows the mail's Subject header.
    record.setText(field::Subject, ShortenString(m.Subject, field::Subject.size));
    record.setText(field::From, ShortenString(m.From, field::From.size));
    record.setText(field::To, ShortenString(m.To, field::To.size));
    record.setFlag(field::Read, m.Read != 0);
    record.setFlag(field::Attachment, m.Attachment != 0);
    record.setText(field::Date, ShortenString(m.Date, field::Date.size));
    record.setText(field::RDate, m.RDate);
    record.setText(field::MID, ShortenString(m.MessageID, field::MID.size));
    record.setText(field::XUnsent, ShortenString(m.XUnsent, field::XUnsent.size));
    // Start and Length stay zero from the default constructor until the caller sets them.
    record.setFlag(field::Deleted, false);
    return record;
}

MailMessage MessageOf(const SaveMail& record) {
    MailMessage m;
    // Each text keeps its blank padding, and a field that holds the marker comes back as "[SMF]",
    // not as the header.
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
        observer.messageAdded(destPath, number, ListItemOf(number, record, mail, destPath));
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
