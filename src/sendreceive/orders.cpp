/*
 * Builds a run's order list and reads back what each order's tag carries. BuildOrders adds a
 * version check when it is due, then a receive order for each admitted account, then send orders.
 * The send orders come from one scan of the Outbox that groups waiting messages by the account
 * number in their XUnsent marker. A send order's tag carries the account key and the message
 * numbers, which the parsing functions cut out again at the fixed offsets below.
 */
#include "sendreceive/orders.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "core/accounts/accounts.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "sendreceive/outbox_queue.h"
#include "sendreceive/version_check.h"
#include "store/folder_reader.h"

namespace orv::sendreceive {

namespace {

// The kind is a tag's first three characters ("GET", "PUT", "CNV"); the key starts after the kind
// and a space, and is read as five characters, as in "k0001".
constexpr std::size_t kTagKindLength = 3;
constexpr std::size_t kTagKeyStart = 4;
constexpr std::size_t kKeyLength = 5;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The date value of a stored "YYYY-MM-DD" text; nothing when the text is not one.
std::optional<DateValue> ParseDateText(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The %c catches any character after the day and makes sscanf return 4, so only an exact
    // "YYYY-MM-DD" text is accepted.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return MakeDateValue(year, month, day);
}

// Both ends are floored first: from 10.9 to 12.1 gives 12 − 10 = 2.
long WholeDays(DateValue from, DateValue to) {
    return static_cast<long>(std::floor(to) - std::floor(from));
}

// The account number of a message waiting to be sent: "1;k0001" -> 1 (the "k" is skipped), a
// marker without ";" -> 1. Nothing for a message that is not waiting: no marker, or "0", the
// mark the send order gives a delivered message before it leaves the Outbox.
std::optional<long> QueuedAccountNumber(const std::string& xUnsent) {
    if (!IsWaitingToBeSent(xUnsent)) return std::nullopt;
    const std::string marker = Trim(xUnsent);
    const std::size_t semicolon = marker.find(';');
    if (semicolon == std::string::npos) return 1;
    // Skips ";" and the character after it: "1;k0001" gives ValLong("0001") = 1, and a marker that
    // ends right there gives 0.
    const std::size_t digits = semicolon + 2;
    return digits < marker.size() ? ValLong(marker.substr(digits)) : 0;
}

bool HasMessageValues(const ListedMessage& message) {
    return !Trim(message.record.text(field::MID)).empty() || !Trim(message.from).empty() ||
           !Trim(message.date).empty();
}

// The Outbox message numbers queued per account number, in index order.
std::map<long, std::vector<int>> QueuedMessages() {
    std::map<long, std::vector<int>> queued;
    for (const ListedMessage& message : ReadFolder(kOutboxFolder).messages) {
        // The first message without an ID, a sender or a date ends the scan.
        if (!HasMessageValues(message)) break;
        const auto account = QueuedAccountNumber(message.record.text(field::XUnsent));
        if (account) queued[*account].push_back(message.number);
    }
    return queued;
}

std::string AccountName(const std::string& key) {
    return ReadAccount(key, AccountReader::Run).name;
}

void AddSendOrders(const std::vector<std::string>& keys, OrderList& list) {
    std::map<long, std::vector<int>> queued;
    // If the Outbox cannot be read, no send orders are added and the reason is kept for the error
    // box.
    try {
        queued = QueuedMessages();
    } catch (const std::exception& e) {
        list.outboxProblem = e.what();
        return;
    }
    for (const std::string& key : keys) {
        // Every account key is checked in AccountKeys order, including accounts left out of
        // receiving; messages 2 and 3 give the tag "PUT k0001 2;3;".
        const auto found = queued.find(AccountNumber(key));
        if (found == queued.end()) continue;
        std::string numbers;
        for (int number : found->second) numbers += std::to_string(number) + ";";
        list.orders.push_back({"PUT" + key,
                               "Sending " + std::to_string(found->second.size()) +
                                   " mail(s) from " + Quoted(AccountName(key)),
                               kSendTagPrefix + key + " " + numbers});
    }
}

}  // namespace

OrderKind KindOf(const Order& order) {
    const std::string kind = order.tag.substr(0, kTagKindLength);
    if (kind == kVersionCheckTag) return OrderKind::VersionCheck;
    if (kind == kReceiveTagPrefix.substr(0, kTagKindLength)) return OrderKind::Receive;
    if (kind == kSendTagPrefix.substr(0, kTagKindLength)) return OrderKind::Send;
    return OrderKind::Other;
}

std::string OrderAccountKey(const Order& order) {
    return order.tag.size() > kTagKeyStart ? order.tag.substr(kTagKeyStart, kKeyLength) : "";
}

std::vector<int> OrderOutboxNumbers(const Order& order) {
    std::vector<int> numbers;
    const std::size_t listStart = kTagKeyStart + kKeyLength + 1;
    // The list starts at 4 + 5 + 1 = 10, after the space that follows the key.
    if (order.tag.size() <= listStart) return numbers;
    const std::string list = order.tag.substr(listStart);
    std::size_t start = 0;
    // Every number must end with ";": "2;3;" gives 2 and 3, and any text after the last ";" is
    // dropped.
    for (std::size_t end = list.find(';'); end != std::string::npos;
         start = end + 1, end = list.find(';', start))
        numbers.push_back(static_cast<int>(ValLong(list.substr(start, end - start))));
    return numbers;
}

std::string VersionCheckDateText(DateValue day) {
    const CivilTime civil = ToCivil(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", civil.year, civil.month, civil.day);
    return text;
}

void StoreVersionCheckDate(DateValue today) {
    WriteSetting(setting::kCFNVDate, VersionCheckDateText(today));
}

bool VersionCheckDue(DateValue today) {
    if (!ReadSetting(setting::kCheckForNewVersion) || !UpdateAddressSet()) return false;
    const long interval = ReadSetting(setting::kCFNVInterval);
    const std::string stored = ReadSetting(setting::kCFNVDate);
    // With no stored date, counting starts today, and the check is due only when the interval is
    // zero or less.
    if (stored.empty()) {
        StoreVersionCheckDate(today);
        return interval <= 0;
    }
    // A date that cannot be read is treated as a check long ago: the check puts it right.
    const std::optional<DateValue> last = ParseDateText(stored);
    // After a check on day 100 with an interval of 7, the check is due again from day 107, where 7
    // >= 7.
    return !last || WholeDays(*last, today) >= interval;
}

OrderList BuildOrders(RequestMode mode, DateValue today) {
    OrderList list;
    const Order versionCheck{kVersionCheckKey, kVersionCheckText, kVersionCheckTag};
    // The menu command needs only an update address; the checks-on setting and the interval are
    // not read.
    if (mode == RequestMode::VersionCheck) {
        if (UpdateAddressSet()) list.orders.push_back(versionCheck);
        return list;
    }
    if (VersionCheckDue(today)) list.orders.push_back(versionCheck);
    const std::vector<std::string> keys = AccountKeys();
    for (const std::string& key : keys) {
        const Account account = ReadAccount(key, AccountReader::Run);
        // Click and SendAndReceive take only the accounts marked included.
        if (mode != RequestMode::All && !account.included) continue;
        list.orders.push_back(
            {key, "Receiving mail from " + Quoted(account.name), kReceiveTagPrefix + key});
    }
    AddSendOrders(keys, list);
    return list;
}

}  // namespace orv::sendreceive
