// One row of a message list as the store makes it: which message it is and where its source
// lies, whether it is read and has attachments, and the texts of its columns. How a row looks
// (its picture, red and bold for unread mail) follows from the flags where the row is shown.
#pragma once

#include <cstdint>
#include <string>

#include "store/folder_reader.h"

namespace orv {

struct MessageListItem {
    int number = 0;           // the message number: its record in the folder's index
    std::int32_t start = 0;   // where its source begins in the folder's data file
    std::int32_t length = 0;  // the length of its source
    bool read = false;
    bool attachment = false;
    std::string text;    // subject
    std::string sender;  // second column: From, or To where ListShowsRecipients
    std::string date;    // third column
    std::string rdate;   // fourth column: the time of receipt
};

// The row of a listed message; with showRecipients the second column shows To, not From.
MessageListItem ListItemOf(const ListedMessage& message, bool showRecipients);
MessageListItem ListItemOf(const ListedRow& row, bool showRecipients);

// "Message" + number: how a list and dragged messages name a message of the folder shown.
std::string MessageListKey(int number);
// The message number a list key names; 0 when the text is no such key.
int MessageNumberOfKey(const std::string& key);

}  // namespace orv
