// The orders of a send/receive run: a version check when one is due, one receive order per
// account the request includes, and one send order per account with queued Outbox messages.
// The first three characters of an order's tag say what kind of order it is.
#pragma once

#include <string>
#include <vector>

#include "core/date_values.h"

namespace orv::sendreceive {

inline const std::string kVersionCheckKey = "CFNV";
inline const std::string kVersionCheckText = "Checking for new ORVAN Mail version";
inline const std::string kVersionCheckTag = "CNV";
inline const std::string kReceiveTagPrefix = "GET ";
inline const std::string kSendTagPrefix = "PUT ";

struct Order {
    std::string key;
    std::string text;
    std::string tag;

    bool operator==(const Order&) const = default;
};

enum class OrderKind { VersionCheck, Receive, Send, Other };
OrderKind KindOf(const Order& order);

// The account key of a receive or send order ("GET k0001", "PUT k0001 2;3;" -> "k0001").
std::string OrderAccountKey(const Order& order);
// The Outbox message numbers of a send order ("PUT k0001 2;3;" -> 2, 3).
std::vector<int> OrderOutboxNumbers(const Order& order);

// Which accounts the request takes part: the download button's tag when the orders are built.
enum class RequestMode {
    Click,           // "3": a left click, the tray command, the periodic timer
    SendAndReceive,  // "2": the menu command "&Send && Receive"
    All,             // "": every account; the menu command then removes what it does not want
    VersionCheck,    // "&Check for new version": the version check alone, due or not
};

struct OrderList {
    std::vector<Order> orders;
    // Why the Outbox could not be read for send orders ("" when it could).
    std::string outboxProblem;
};

// Builds the orders in their order: version check, receive orders, send orders. Without an
// update address there is no version check order. On the first build with version checks on,
// today is stored as the last check, so the interval counts from then.
OrderList BuildOrders(RequestMode mode, DateValue today);

// Whether the version check is due today: checks on, an update address set, the interval
// passed (and the first-run date store, as above).
bool VersionCheckDue(DateValue today);
// The date text stored as the last version check ("2026-12-13").
std::string VersionCheckDateText(DateValue day);
// Stores today as the date of the last version check.
void StoreVersionCheckDate(DateValue today);

}  // namespace orv::sendreceive
