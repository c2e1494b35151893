/*
 * Stores, copies and deletes whole messages in a folder's index and data file and reports each
 * change to the views. SaveMsg appends the source before the record that points at it. CopyMsg
 * reads a record and its source and hands them to SaveMsg, deleting the original only after a
 * successful save. DelMsg marks the record deleted and adjusts the folder's Unused and Unread
 * counts.
 */
#include "store/message_store.h"

#include "core/error_convention.h"
#include "core/program_error.h"
#include "message/mail_addresses.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/message_append.h"
#include "store/message_props.h"
#include "store/numbered_steps.h"
#include "store/saved_message.h"
#include "store/standard_folders.h"

namespace orv {

std::string SaveMsg(MailMessage& mailHeaders, const std::string& mail,
                    const std::string& destPath) {
    CallStack();
    NumberedSteps steps("Couldn't save message: ");
    SaveMail record;
    int number = 0;
    steps.run(1, [&] { EnsureIndex(destPath); });
    steps.run(2, [&] {
        if (IsUnsent(destPath)) return;
        mailHeaders.From = GetRealName(mailHeaders.From);
        mailHeaders.To = GetRealName(mailHeaders.To);
    });
    // The source goes to disk before the record that points at it.
    steps.run(4, [&] {
        record = RecordOf(mailHeaders);
        record.setNumber(field::Start, static_cast<std::int32_t>(AppendSource(destPath, mail)));
        record.setNumber(field::Length, static_cast<std::int32_t>(mail.size()));
    });
    // Step numbers label the error text rather than the running order: step 4 runs before step 3,
    // and after the first failure run skips every later step.
    steps.run(3, [&] { number = AppendRecord(destPath, record); });
    steps.run(5, [&] { ReportMessageAdded(number, record, mail, destPath); });
    steps.run(6, [&] {
        // Only an unread message raises the folder's Unread count, and only by one.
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
        // A number below the first message, or past the end of the index, raises the end-of-file
        // error, which becomes step 1's error text.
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
    // A step error takes precedence; otherwise SaveMsg's own text is returned, "" on success.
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
        // The flag is set through WriteMessageProperty, which takes the folder lock itself; Unused
        // then grows by the source length, so a 2048-byte message adds 2048.
        WriteMessageProperty(mailnumber, "Deleted", "1", destPath);
        ReportMessageRemoved(mailnumber, destPath);
        IncFolderProp(destPath, "Unused", record.length());
        // Unread drops only for a message not yet read, which matches SaveMsg raising it only for
        // unread messages.
        if (!record.read()) {
            IncFolderProp(destPath, "Unread", -1);
            ReportUnreadCountChanged(destPath);
        }
    });
}

}  // namespace orv
