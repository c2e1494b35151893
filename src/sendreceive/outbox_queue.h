// The Outbox as a send order uses it: reading a queued message, and filing one the server
// accepted in Sent.
//
// Filing is ordered so that a crash at any moment loses nothing and sends nothing twice: the
// Outbox record is first marked as delivered (XUnsent "0", on the disk before anything else;
// the orders of later runs take only messages marked "1;" + account key), then the copy is
// stored in Sent, then the Outbox copy is deleted. A crash in between leaves the message in
// both folders, never in neither.
#pragma once

#include <optional>
#include <string>

#include "store/save_mail.h"
#include "store/standard_folders.h"

namespace orv::sendreceive {

inline const std::string& kOutboxFolder = FolderKey(StandardFolder::Outbox);
inline const std::string& kSentFolder = FolderKey(StandardFolder::Sent);
// XUnsent of a message that was delivered: in Sent, and on an Outbox copy not yet deleted.
inline const std::string kDeliveredMark = "0";

struct OutboxMessage {
    int number = 0;
    SaveMail record;
    std::string source;
    // Trimmed values; From and To from the index, CC and BCC from the source.
    std::string from;
    std::string to;
    std::string cc;
    std::string bcc;
};

// Whether an XUnsent value marks a message waiting to be sent ("1;" + account key).
bool IsWaitingToBeSent(const std::string& xUnsent);

// Message `number` of the Outbox while it waits to be sent; nothing when the index has no
// such record, or the message was deleted or delivered already. Throws ProgramError when the
// folder cannot be read or is damaged.
std::optional<OutboxMessage> ReadOutboxMessage(int number);

// Files a message the server accepted: marks it delivered, stores the cleaned text in Sent
// (display names, read) and deletes the Outbox copy. "" on success, else the store's error
// text; the Outbox copy then stays, marked delivered.
std::string FileSentMessage(const OutboxMessage& message, const std::string& cleanedText);

}  // namespace orv::sendreceive
