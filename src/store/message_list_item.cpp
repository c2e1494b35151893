/*
 * Turns a listed message or row into a list row, taking the number, source position and flags from
 * its record and the column texts from the listing. It also converts message numbers to and from
 * list keys of the form "Message" plus a decimal number.
 */
#include "store/message_list_item.h"

#include <charconv>
#include <string_view>

namespace orv {

namespace {

constexpr std::string_view kKeyPrefix = "Message";

}  // namespace

MessageListItem ListItemOf(const ListedMessage& message, bool showRecipients) {
    MessageListItem item;
    item.number = message.number;
    item.start = message.record.start();
    item.length = message.record.length();
    item.read = message.record.read();
    item.attachment = message.record.attachment();
    item.text = message.subject;
    // With showRecipients the second column holds To instead of From; both overloads fill the same
    // fields the same way.
    item.sender = showRecipients ? message.to : message.from;
    item.date = message.date;
    item.rdate = message.rdate;
    return item;
}

MessageListItem ListItemOf(const ListedRow& row, bool showRecipients) {
    MessageListItem item;
    item.number = row.number;
    item.start = row.record.start();
    item.length = row.record.length();
    item.read = row.record.read();
    item.attachment = row.record.attachment();
    item.text = row.subject;
    item.sender = showRecipients ? row.to : row.from;
    item.date = row.date;
    item.rdate = row.rdate;
    return item;
}

std::string MessageListKey(int number) {
    return std::string(kKeyPrefix) + std::to_string(number);
}

int MessageNumberOfKey(const std::string& key) {
    if (!key.starts_with(kKeyPrefix)) return 0;
    const char* digits = key.data() + kKeyPrefix.size();
    const char* end = key.data() + key.size();
    int number = 0;
    const auto [rest, error] = std::from_chars(digits, end, number);
    // Trailing text, a missing or signed-negative number, overflow and zero all give 0:
    // "Message12" gives 12, while "Message", "Message12x", "Message-3" and "Message0" give 0.
    return error == std::errc() && rest == end && number > 0 ? number : 0;
}

}  // namespace orv
