/*
 * Reads a waiting message out of the Outbox and files a delivered one in Sent. ReadOutboxMessage
 * gathers the index record, the source text and the address values into an OutboxMessage.
 * FileSentMessage then builds the Sent record from those values.
 */
#include "sendreceive/outbox_queue.h"

#include "core/error_convention.h"
#include "core/helpers.h"
#include "message/mail_addresses.h"
#include "message/mail_headers.h"
#include "message/mail_message.h"
#include "store/folder_files.h"
#include "store/message_props.h"
#include "store/message_store.h"

namespace orv::sendreceive {

namespace {

std::string Field(const OutboxMessage& message, const std::string& property) {
    return GetDFValue(property, message.record, kOutboxFolder);
}

// The Sent copy's record: display names, read, delivered.
MailMessage SentRecord(const OutboxMessage& message) {
    // Only To passes through GetRealName; the other addresses go in as they were read.
    MailMessage m;
    m.From = message.from;
    m.To = GetRealName(message.to);
    m.CC = message.cc;
    m.BCC = message.bcc;
    m.MessageID = Field(message, "MID");
    m.Subject = Field(message, "Subject");
    m.Date = Field(message, "Date");
    m.RDate = Field(message, "RDate");
    m.Attachment = message.record.attachment() ? 1 : 0;
    m.XUnsent = kDeliveredMark;
    m.Read = 1;
    return m;
}

// Writes the file's cached pages to the disk; a failure is reported like any file error.
void FlushIndex(const std::string& folder) {
    Procedure proc;
    proc.run([&] { proc.step([&] { FlushToDisk(IndexPath(folder)); }); });
}

}  // namespace

bool IsWaitingToBeSent(const std::string& xUnsent) {
    // Only the first character after trimming counts: "1;k0001" is waiting, while "0" and an empty
    // marker are not.
    return Trim(xUnsent).starts_with('1');
}

std::optional<OutboxMessage> ReadOutboxMessage(int number) {
    OutboxMessage message;
    message.number = number;
    // Numbers below the first message number are refused without reading the index.
    if (number < kFirstMessageNumber ||
        !ReadRecord(IndexPath(kOutboxFolder), number, message.record)) {
        return std::nullopt;
    }
    // A copy already marked "0" is skipped, so one left behind by an interrupted filing is not
    // sent again.
    if (message.record.deleted() || !IsWaitingToBeSent(message.record.text(field::XUnsent))) {
        return std::nullopt;
    }
    message.source = ReadMessageSource(kOutboxFolder, number, message.record);
    message.from = Field(message, "From");
    message.to = Field(message, "To");
    message.cc = GetMailHeader(message.source, "CC");
    message.bcc = GetMailHeader(message.source, "BCC");
    return message;
}

std::string FileSentMessage(const OutboxMessage& message, const std::string& cleanedText) {
    WriteMessageProperty(message.number, "XUnsent", kDeliveredMark, kOutboxFolder);
    // The mark reaches the disk before Sent is written, so a crash after this point cannot queue
    // the message again.
    FlushIndex(kOutboxFolder);
    MailMessage record = SentRecord(message);
    const std::string failure = SaveMsg(record, cleanedText, kSentFolder);
    if (!failure.empty()) return failure;
    FlushIndex(kSentFolder);
    // The Outbox copy is deleted only after the Sent index has been flushed.
    DelMsg(message.number, kOutboxFolder);
    return "";
}

}  // namespace orv::sendreceive
