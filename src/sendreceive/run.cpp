/*
 * Drives one run. MakeItSo re-arms the periodic check, sets the size limit for asking, then hands
 * each order to RunOrder, which picks a handler by the tag's kind. A handler's Step decides
 * whether the loop goes on, stops quietly or ends as cancelled, and EndRun closes a run that
 * finished. Each order's OrderState records its icon, its result text, its failure and its own
 * slice of the error box.
 */
#include "sendreceive/run.h"

#include <algorithm>
#include <utility>

#include "core/desktop.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "transport/channel/tls_client.h"

namespace orv::sendreceive {

// Canceled is the icon that both FailOrder and CancelRun leave on an order.
bool RunResult::failed() const {
    return std::any_of(orders.begin(), orders.end(),
                       [](const OrderState& o) { return o.icon == OrderIcon::Canceled; });
}

SendReceiveRun::SendReceiveRun(RunOptions options) : options_(std::move(options)) {}

void SendReceiveRun::AddOrder(const Order& order) {
    orders_.push_back({order, OrderIcon::None, order.text, "", ""});
    view().notify([&](RunView& v) { v.OrderAdded(orders_.size() - 1, order); });
}

void SendReceiveRun::AddOrders(const OrderList& list) {
    for (const Order& order : list.orders) AddOrder(order);
    if (!list.outboxProblem.empty())
        feedback_.ShowError("The queued mail cannot be sent: " + list.outboxProblem);
}

// Dial-up networking does not exist on this platform (`UseDUN` counts as 0): the run never
// dials, so it never hangs up either.
RunResult SendReceiveRun::MakeItSo() {
    if (options_.periodic) options_.periodic->Rearm();
    if (!options_.hidden) view().notify([](RunView& v) { v.Show(); });
    // Clears the request that EndRun leaves set, so a run that is started again does not stop at
    // once.
    cancel_.reset();
    // A threshold of 1 byte makes every message ask first; otherwise kMaxRec counts kilobytes, so
    // 50 gives 51200 bytes.
    askThreshold_ = options_.askEveryMessage
                        ? 1
                        : static_cast<std::int64_t>(ReadSetting(setting::kMaxRec)) * 1024;
    for (std::size_t index = 0; index < orders_.size(); ++index) {
        switch (RunOrder(index)) {
            case Step::Next:
                break;
            // Stopping on a closed window skips EndRun: no status text, no end report to the view,
            // and keepOpen is false.
            case Step::EndRun:
                return Result(false, false);
            case Step::Canceled:
                return Result(true, true);
        }
    }
    return EndRun();
}

SendReceiveRun::Step SendReceiveRun::RunOrder(std::size_t index) {
    SetIcon(index, OrderIcon::Working);
    feedback_.RunSound(sound::NoInterrupt(sound::kClick));
    // The order's own errors are whatever the error box gained while it ran, cut from the length
    // noted here.
    const std::size_t errorsBefore = feedback_.errors().size();
    Step step = Step::Next;
    switch (KindOf(orders_[index].order)) {
        case OrderKind::VersionCheck:
            step = RunVersionCheck(index);
            break;
        case OrderKind::Receive:
            step = RunReceive(index);
            break;
        case OrderKind::Send:
            step = RunSend(index);
            break;
        // An order of no known kind runs nothing.
        case OrderKind::Other:
            break;
    }
    orders_[index].errors = feedback_.errors().substr(errorsBefore);
    return step;
}

void SendReceiveRun::SetOrder(std::size_t index, OrderIcon icon, const std::string& text) {
    orders_[index].icon = icon;
    orders_[index].text = text;
    view().notify([&](RunView& v) { v.OrderChanged(index, icon, text); });
}

void SendReceiveRun::SetIcon(std::size_t index, OrderIcon icon) {
    SetOrder(index, icon, orders_[index].text);
}

// The error path of an order: its text goes to the error display and the run goes on with
// the next order, unless the window was closed meanwhile.
SendReceiveRun::Step SendReceiveRun::FailOrder(std::size_t index, const std::string& text) {
    // With the window closed, the run stops here, shows nothing and leaves the icon as it is.
    if (windowClosed_) return Step::EndRun;
    feedback_.SetAnimation(false);
    feedback_.ShowError(text);
    orders_[index].failure = text;
    desktop().yield();
    feedback_.RunSound(sound::NoInterrupt(sound::kClick));
    SetIcon(index, OrderIcon::Canceled);
    return Step::Next;
}

// The cancel path: the run ends at once, without the end-of-run texts. The window stays with
// the error box; a hidden run shows it, since nothing else would ever close it.
void SendReceiveRun::CancelRun(std::size_t index) {
    feedback_.SetAnimation(false);
    feedback_.AppendError(kUserCanceledText);
    desktop().yield();
    feedback_.RunSound(sound::NoInterrupt(sound::kClick));
    SetIcon(index, OrderIcon::Canceled);
    if (options_.hidden) view().notify([](RunView& v) { v.Show(); });
    view().notify([](RunView& v) { v.RunEnded(true); });
}

RunResult SendReceiveRun::EndRun() {
    // Requesting the cancel at the end makes a later Cancel press close the window instead of
    // asking the run to stop.
    cancel_.request();
    if (orders_.empty()) feedback_.AppendError(kNoOrdersText);
    feedback_.ShowStatus("Finished.");
    // Any error text, including the no-orders text just added, keeps the window open.
    const bool keepOpen = feedback_.errors().size() > 1;
    if (keepOpen && options_.hidden) view().notify([](RunView& v) { v.Show(); });
    view().notify([&](RunView& v) { v.RunEnded(keepOpen); });
    return Result(false, keepOpen);
}

RunResult SendReceiveRun::Result(bool canceled, bool keepOpen) {
    return {feedback_.newMail(), canceled, keepOpen, orders_};
}

bool SendReceiveRun::Cancel() {
    // A second press, or a press after the run has ended, closes the window.
    if (cancel_.requested()) {
        feedback_.RunSound(sound::kClick);
        return true;
    }
    cancel_.request();
    return false;
}

bool SendReceiveRun::HasReceiveOrder(const std::string& accountKey) const {
    return std::any_of(orders_.begin(), orders_.end(), [&](const OrderState& o) {
        // Matches the exact receive tag, "GET " followed by the key.
        return o.order.tag == kReceiveTagPrefix + accountKey;
    });
}

}  // namespace orv::sendreceive
