// The values the folder properties and message properties windows show, worked out without a
// window so that every rule can be checked on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/date_values.h"
#include "message/mail_message.h"

namespace orv {

struct FolderPropertiesValues {
    std::string name;                // the last part of the base name
    std::string fullPath;            // the base name with "\" for "-"
    std::string messages;            // "3 message(s) total, 1 message(s) unread"
    std::vector<std::string> files;  // full paths, less the compression copies
    std::string totalSize;           // CalcByte of the files' sizes
    std::string unusedSize;          // CalcByte of Unused + " (u%)"
};

FolderPropertiesValues FolderPropertiesOf(const std::string& base);

struct MessagePropertiesValues {
    std::string subject;
    std::string from;
    std::string messageId;
    std::string folder;       // the last part of the folder's base name
    std::string size;         // CalcByte of the message's Length
    std::string attachments;  // the number of attachments as text
    std::string timeSent;
    std::string timeReceived;      // "Unknown" without a receiving date
    std::string transmissionTime;  // "Unknown" without one
};

// message: the parsed headers; source: the stored source; length: the Length of its record;
// attachments: the number the message frame lists, 0 when it shows none.
MessagePropertiesValues MessagePropertiesOf(const MailMessage& message, const std::string& source,
                                            const std::string& folderBase, std::int64_t length,
                                            int attachments);

// The date a message was received at, from its "Delivery-date" header, else its "Received"
// header: the text after the first ";", in local time. False when there is none.
bool ReceivingDate(const std::string& source, DateValue& received);

// "Unknown" for negative minutes, "m minute(s)" up to 60, else "h hour(s), m minute(s)".
std::string TransmissionTime(long minutes);

}  // namespace orv
