// One send/receive run (`MakeItSo`): its orders executed one after the other, each receive
// and send order over a connection of its own, errors collected in the error box, the end of
// the run reported to the window and to the caller. The run owns the cancel token that its
// sessions and their connections watch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounts/accounts.h"
#include "core/view_slot.h"
#include "rules/rule_set.h"
#include "sendreceive/orders.h"
#include "sendreceive/periodic_check.h"
#include "sendreceive/run_feedback.h"
#include "sendreceive/run_view.h"
#include "sendreceive/version_check.h"
#include "transport/channel/cancel_token.h"
#include "transport/channel/line_channel.h"

namespace orv::sendreceive {

inline const std::string kNoOrdersText =
    "Error: Don't know what to do (No orders). This can be caused if you didn't set up any mail "
    "server.";
inline const std::string kUserCanceledText = "User canceled operation.\r\n\r\n";
inline const std::string kVersionCheckFailed = "Checking for new OrvMail version not successful.";
inline const std::string kVersionCheckUnavailable =
    "Checking for a new ORVAN Mail version is not available in this version of the program";

// A new connection for one session; the program gives socket channels, tests scripted ones.
using ChannelFactory =
    std::function<std::unique_ptr<channel::LineChannel>(channel::CancelToken& cancel)>;

// The version check of the update host (CheckForNewVersion in the program): its arguments
// are the additional text for the request and the run's cancel token.
using VersionCheck = std::function<VersionCheckResult(const std::string& addInfo,
                                                      const channel::CancelToken& cancel)>;

struct RunOptions {
    ChannelFactory channels;
    // Empty while the program cannot check for versions: the check then fails.
    VersionCheck versionCheck;
    // Works without showing the window (Shift on the download button, hidden periodic runs).
    bool hidden = false;
    // "Ask whether to download every single message": every message asks first.
    bool askEveryMessage = false;
    // The main window's periodic check, re-armed when the run starts.
    PeriodicCheck* periodic = nullptr;
};

// One order with what became of it.
struct OrderState {
    Order order;
    OrderIcon icon = OrderIcon::None;
    std::string text;     // the order's text, replaced by its result text
    std::string failure;  // the error that ended it ("" unless its icon is Canceled)
    std::string errors;   // everything it added to the error box
    int refused = 0;      // of a send order: messages the server refused, still queued
    // The provider refused the account's stored browser sign-in: the error box offers to
    // sign in again.
    bool signInAgain = false;
};

struct RunResult {
    int newMail = 0;        // for the new-mail notification
    bool canceled = false;  // the user cancelled: the run ended at once
    bool keepOpen = false;  // errors were collected: the window stays until Close
    bool failed() const;    // some order ended in its error path
    std::vector<OrderState> orders;
};

class SendReceiveRun {
  public:
    explicit SendReceiveRun(RunOptions options);
    SendReceiveRun(const SendReceiveRun&) = delete;
    SendReceiveRun& operator=(const SendReceiveRun&) = delete;

    ViewSlot<RunView>& view() { return feedback_.view(); }
    void AddOrder(const Order& order);
    // Adds the built orders; an Outbox that could not be read is reported in the error box,
    // so the window stays open at the end of the run.
    void AddOrders(const OrderList& list);
    const std::vector<OrderState>& orders() const { return orders_; }
    const std::string& errors() const { return feedback_.errors(); }

    // Executes the orders and ends the run.
    RunResult MakeItSo();

    // The Cancel button: during the run it asks the running order to stop (false); once the
    // run has ended (or was cancelled) it closes the window (true, with its sound).
    bool Cancel();
    // The window was closed while an order runs: the run ends quietly at its next error.
    void WindowClosed() { windowClosed_ = true; }

    channel::CancelToken& cancelToken() { return cancel_; }

  private:
    enum class Step { Next, EndRun, Canceled };

    Step RunOrder(std::size_t index);
    Step RunVersionCheck(std::size_t index);
    Step RunReceive(std::size_t index);
    Step RunSend(std::size_t index);
    std::string SmtpAfterPop3(const Account& account);
    std::string FetchAccessToken(Account& account, std::size_t index);
    void ForgetAccessToken(const Account& account);

    void SetOrder(std::size_t index, OrderIcon icon, const std::string& text);
    void SetIcon(std::size_t index, OrderIcon icon);
    Step FailOrder(std::size_t index, const std::string& text);
    void CancelRun(std::size_t index);
    RunResult EndRun();
    RunResult Result(bool canceled, bool keepOpen);

    bool HasReceiveOrder(const std::string& accountKey) const;

    RunOptions options_;
    RunFeedback feedback_;
    std::vector<OrderState> orders_;
    channel::CancelToken cancel_;
    std::optional<rules::RuleSet> rules_;
    std::int64_t askThreshold_ = 0;
    bool windowClosed_ = false;
};

}  // namespace orv::sendreceive
