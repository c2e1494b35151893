#include "store/message_store.h"

#include <functional>

#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "core/setting_names.h"
#include "core/settings.h"
#include "message/mail_addresses.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/message_append.h"
#include "store/message_props.h"
#include "store/store_views.h"

namespace orv {

namespace {

// Runs numbered steps and turns the first failure into the routine's error text.
class NumberedSteps {
  public:
    explicit NumberedSteps(std::string prefix) : prefix_(std::move(prefix)) {}

    // Runs fn as step `number`; false once a step has failed.
    bool run(int number, const std::function<void()>& fn) {
        if (!error_.empty()) return false;
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            const ProgramError pe = ToProgramError(e);
            error_ = prefix_ + "Error " + std::to_string(pe.number()) + "(" + pe.description() +
                     ") occured in line " + std::to_string(number) + ".";
            return false;
        }
    }
    const std::string& error() const { return error_; }

  private:
    std::string prefix_;
    std::string error_;
};

bool KeepsFullAddresses(const std::string& destPath) {
    return destPath == "Outbox" || destPath == "Drafts";
}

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

// A list column as the folder view shows it: trimmed, "[SMF]" answered from the source.
std::string ShownValue(const SaveMail& record, TextField f, const std::string& header,
                       const std::string& mail) {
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
    item.sender = ListShowsRecipients(destPath) ? ShownValue(record, field::To, "To", mail)
                                                : ShownValue(record, field::From, "From", mail);
    item.date = ShownValue(record, field::Date, "Date", mail);
    item.rdate = Trim(record.text(field::RDate));
    item.tag = std::to_string(record.start()) + ";" + std::to_string(record.length());
    item.red = !record.read();
    item.bold = item.red && SettingNumber(setting::kMsgListFontBold, 0) > 0;
    return item;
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

}  // namespace

std::string SaveMsg(MailMessage& mailHeaders, const std::string& mail,
                    const std::string& destPath) {
    CallStack();
    NumberedSteps steps("Couldn't save message: ");
    SaveMail record;
    int number = 0;
    steps.run(1, [&] { EnsureIndex(destPath); });
    steps.run(2, [&] {
        if (KeepsFullAddresses(destPath)) return;
        mailHeaders.From = GetRealName(mailHeaders.From);
        mailHeaders.To = GetRealName(mailHeaders.To);
    });
    // The source goes to disk before the record that points at it.
    steps.run(4, [&] {
        record = RecordOf(mailHeaders);
        record.setNumber(field::Start, static_cast<std::int32_t>(AppendSource(destPath, mail)));
        record.setNumber(field::Length, static_cast<std::int32_t>(mail.size()));
    });
    steps.run(3, [&] { number = AppendRecord(destPath, record); });
    steps.run(5, [&] { ReportMessageAdded(number, record, mail, destPath); });
    steps.run(6, [&] {
        if (mailHeaders.Read != 0) return;
        unguarded::IncFolderProp(destPath, "Unread", 1);
        ReportUnreadCountChanged(destPath);
    });
    return steps.error();
}

std::string CopyMsg(int mailnumber, const std::string& origPath, const std::string& destPath,
                    bool deleteMsg) {
    CallStack();
    NumberedSteps steps("Couldn't copy message: ");
    SaveMail record;
    MailMessage headers;
    std::string source;
    std::string saveError;
    steps.run(1, [&] {
        if (mailnumber < kFirstMessageNumber ||
            !ReadRecord(IndexPath(origPath), mailnumber, record))
            throw ProgramError(err::InputPastEndOfFile, "Input past end of file");
        headers = MessageOf(record);
    });
    steps.run(2, [&] { source = ReadMessageSource(origPath, mailnumber, record); });
    steps.run(3, [&] { saveError = SaveMsg(headers, source, destPath); });
    steps.run(4, [&] {
        if (saveError.empty() && deleteMsg) DelMsg(mailnumber, origPath);
    });
    return steps.error().empty() ? saveError : steps.error();
}

void DelMsg(int mailnumber, const std::string& destPath) {
    Procedure proc;
    proc.run([&] {
        SaveMail record;
        bool found = false;
        proc.step([&] {
            found = mailnumber >= kFirstMessageNumber &&
                    ReadRecord(IndexPath(destPath), mailnumber, record);
        });
        if (!found) return;
        WriteMessageProperty(mailnumber, "Deleted", "1", destPath);
        ReportMessageRemoved(mailnumber, destPath);
        IncFolderProp(destPath, "Unused", record.length());
        if (!record.read()) {
            IncFolderProp(destPath, "Unread", -1);
            ReportUnreadCountChanged(destPath);
        }
    });
}

}  // namespace orv
