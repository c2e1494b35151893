/*
 * Builds the text the folder and message properties windows show. For a folder it reads the stored
 * message counts, sums the sizes of the folder's own files and gives the unused share as a
 * percentage. For a message it takes the parsed header fields and shows the sent time as written
 * and in local time. It also finds a receiving date in the source and from it the transmission
 * time.
 */
#include "store/maintenance_properties.h"

#include <cmath>

#include "core/helpers.h"
#include "core/paths.h"
#include "message/mail_date.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/mail_backup.h"

namespace orv {

namespace {

const std::string kUnknown = "Unknown";

std::string LastPart(const std::string& base) {
    // With no '-', rfind gives npos and npos + 1 wraps to 0, so the whole base is returned.
    // "Inbox-Work" gives "Work".
    return base.substr(base.rfind('-') + 1);
}

std::string WhenText(DateValue value) {
    return ShortDate(value) + " " + ShortTime(value);
}

// Whole minutes from one date to a later one; negative when the second is earlier.
long MinutesBetween(DateValue from, DateValue to) {
    // DateValue counts days. The division rounds toward minus infinity: +90 s gives 1 minute, -90
    // s gives -((59 + 90) / 60) = -2.
    const long long seconds = std::llround((to - from) * 86400.0);
    return static_cast<long>(seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60));
}

}  // namespace

FolderPropertiesValues FolderPropertiesOf(const std::string& base) {
    FolderPropertiesValues values;
    values.name = LastPart(base);
    // "Inbox-Work" becomes "Inbox\Work".
    values.fullPath = ReplaceChars(base, "-", "\\");
    values.messages = std::to_string(GetFolderProp(base, "NoRealMail")) + " message(s) total, " +
                      std::to_string(GetFolderProp(base, "Unread")) + " message(s) unread";
    std::int64_t total = 0;
    for (const std::string& name : FolderFileNames(base)) {
        values.files.push_back(DataPath(name));
        total += FileSizeOrZero(DataPath(name));
    }
    const std::int32_t unused = GetFolderProp(base, "Unused");
    // Halves round to even, as the default rounding mode does.
    const long percent =
        total > 0 ? std::lrint(static_cast<double>(unused) * 100.0 / static_cast<double>(total))
                  : 0;
    values.totalSize = CalcByte(static_cast<double>(total));
    values.unusedSize = CalcByte(unused) + " (" + std::to_string(percent) + "%)";
    return values;
}

bool ReceivingDate(const std::string& source, DateValue& received) {
    std::string header = GetMailHeader(source, "Delivery-date");
    // A source that has neither header ends with an empty header, which has no ';' and so gives
    // false.
    if (header.empty()) header = GetMailHeader(source, "Received");
    const std::size_t semicolon = header.find(';');
    if (semicolon == std::string::npos) return false;
    // Only the text after the first ';' is parsed, and received is written only on success.
    received = GetDateByHeader(Trim(header.substr(semicolon + 1)), true);
    return true;
}

std::string TransmissionTime(long minutes) {
    if (minutes < 0) return kUnknown;
    // 60 gives "60 minute(s)" and 61 gives "1 hour(s), 1 minute(s)".
    if (minutes < 61) return std::to_string(minutes) + " minute(s)";
    return std::to_string(minutes / 60) + " hour(s), " + std::to_string(minutes % 60) +
           " minute(s)";
}

MessagePropertiesValues MessagePropertiesOf(const MailMessage& message, const std::string& source,
                                            const std::string& folderBase, std::int64_t length,
                                            int attachments) {
    MessagePropertiesValues values;
    values.subject = message.Subject;
    values.from = message.From;
    values.messageId = message.MessageID;
    values.folder = LastPart(folderBase);
    values.size = CalcByte(static_cast<double>(length));
    values.attachments = std::to_string(attachments);
    const DateValue written = GetDateByHeader(message.Date, false);
    const DateValue local = GetDateByHeader(message.Date, true);
    values.timeSent = WhenText(written);
    // The two times are compared as shown text, so a sender in this time zone gets a single time.
    if (WhenText(local) != values.timeSent)
        values.timeSent += " local, " + WhenText(local) + " this time";
    DateValue received = 0;
    if (ReceivingDate(source, received)) {
        values.timeReceived = WhenText(received);
        // The transmission time is measured from the local sent time. A receiving date before it
        // is negative and shows "Unknown".
        values.transmissionTime = TransmissionTime(MinutesBetween(local, received));
    } else {
        values.timeReceived = kUnknown;
        values.transmissionTime = kUnknown;
    }
    return values;
}

}  // namespace orv
