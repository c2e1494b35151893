#include "cli/cli_run_orders.h"

#include <unistd.h>

#include <algorithm>

#include "core/accounts/accounts.h"
#include "core/date_values.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/secrets/keyring_store.h"
#include "sendreceive/run.h"
#include "transport/channel/socket_channel.h"

namespace orv::cli {

namespace {

using sendreceive::Order;
using sendreceive::OrderIcon;
using sendreceive::OrderKind;
using sendreceive::OrderState;

// The progress window of the command line: status texts as lines on stderr. It never counts
// as visible, so the run asks no questions and answers "Big mail" and "Mail too big" as a
// hidden run does.
class ProgressLines : public sendreceive::RunView {
  public:
    explicit ProgressLines(std::ostream& err) : err_(err) {}

    void OrderAdded(std::size_t, const Order&) override {}
    void OrderChanged(std::size_t, OrderIcon, const std::string&) override {}
    void StatusChanged(const std::string& text) override { err_ << Trim(text) << std::endl; }
    void ErrorAdded(const std::string&) override {}
    void AnimationChanged(bool) override {}
    bool Visible() const override { return false; }
    void Show() override {}
    void BringToFront() override {}
    void MailBeep() override {}
    void RunEnded(bool) override {}

  private:
    std::ostream& err_;
};

// Nobody answers the connection's question whether to go on waiting for a silent server
// (cron, scripts), so it is answered with Cancel: such a server ends the run after 60 seconds
// instead of holding it without end. Everything else goes to the command line's desktop.
class UnattendedDesktop : public Desktop {
  public:
    explicit UnattendedDesktop(std::ostream& err) : err_(err), inner_(desktop()) {
        InstallDesktop(this);
    }
    ~UnattendedDesktop() override { InstallDesktop(&inner_); }
    UnattendedDesktop(const UnattendedDesktop&) = delete;
    UnattendedDesktop& operator=(const UnattendedDesktop&) = delete;

    std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText) override {
        if (title != kNoAnswerTitle)
            return inner_.OrvMsgBox(prompt, buttons, title, extra, extraText);
        err_ << "orvmail-cli: the server did not answer for 60 seconds\n";
        gaveUpWaiting_ = true;
        return kCancelAnswer;
    }
    // Whether this desktop cancelled the run because a server stayed silent.
    bool gaveUpWaiting() const { return gaveUpWaiting_; }
    void ProgSound(const std::string& id, bool synchron) override {
        inner_.ProgSound(id, synchron);
    }
    void ProgLoopSound(const std::string& id) override { inner_.ProgLoopSound(id); }
    ErrorChoice ShowErrorWindow(const ErrorReport& report) override {
        return inner_.ShowErrorWindow(report);
    }
    void SystemNotice(const std::string& text) override { inner_.SystemNotice(text); }
    bool SystemQuestion(const std::string& text) override { return inner_.SystemQuestion(text); }
    void StatusNotice(const std::string& text) override { inner_.StatusNotice(text); }
    void yield() override { inner_.yield(); }
    std::int64_t tick() override { return inner_.tick(); }

  private:
    static constexpr char kNoAnswerTitle[] = "No answer";
    static constexpr char kCancelAnswer[] = "2;";  // of "Wait;Cancel"

    std::ostream& err_;
    Desktop& inner_;
    bool gaveUpWaiting_ = false;
};

// The key of the account named by its key or its name (without regard to case).
std::string FindAccountKey(const std::string& wanted) {
    for (const std::string& key : AccountKeys())
        if (EqualsNoCase(key, wanted)) return key;
    for (const std::string& key : AccountKeys())
        if (EqualsNoCase(ReadAccount(key, AccountReader::Run).name, wanted)) return key;
    throw CliError("no account \"" + wanted + "\" (see \"orvmail-cli accounts\")");
}

// Whether the order needs a password that lies in the desktop's keyring while none answers
// (a cron job has no desktop session): the server would only refuse the empty password.
bool PasswordOutOfReach(OrderKind kind, const std::string& accountKey) {
    const char* item =
        kind == OrderKind::Receive ? account_item::kPOP3Pass : account_item::kSMTPPassword;
    return IsKeyringReference(AccountValue(accountKey, item, "")) && AvailableKeyring() == nullptr;
}

std::vector<Order> SelectedOrders(OrderKind kind, const std::string& accountKey) {
    const sendreceive::OrderList built =
        sendreceive::BuildOrders(sendreceive::RequestMode::All, Now());
    if (kind == OrderKind::Send && !built.outboxProblem.empty())
        throw CliError("the Outbox cannot be read: " + built.outboxProblem);
    std::vector<Order> selected;
    for (const Order& order : built.orders) {
        if (sendreceive::KindOf(order) != kind) continue;
        if (!accountKey.empty() && sendreceive::OrderAccountKey(order) != accountKey) continue;
        selected.push_back(order);
    }
    return selected;
}

// The text of the error box without its empty lines, one line per error.
std::string ErrorLines(const std::string& box) {
    std::string lines;
    std::size_t start = 0;
    while (start < box.size()) {
        const std::size_t end = std::min(box.find('\n', start), box.size());
        std::string line = box.substr(start, end - start);
        std::erase(line, '\r');
        line = Trim(line);
        if (!line.empty()) lines += line + "\n";
        start = end + 1;
    }
    return lines;
}

// Why the order failed, as the summary says it. A run cancelled by the unattended answer to
// the no-answer question ended because the server stayed silent, not by anyone's choice.
std::string FailureText(const OrderState& state, bool gaveUpWaiting) {
    const bool canceled = state.failure.empty() || state.failure == channel::kUserCanceled;
    if (gaveUpWaiting && canceled) return "the server did not answer for 60 seconds";
    return state.failure.empty() ? channel::kUserCanceled : state.failure;
}

// Whether the order did all it was to do: a send order whose messages the server partly
// refused did not, although it ran to its end.
bool Succeeded(const OrderState& state) {
    return state.icon == OrderIcon::Ok && state.refused == 0;
}

void Summarize(const OrderState& state, bool gaveUpWaiting, CliIo& io) {
    const std::string key = sendreceive::OrderAccountKey(state.order);
    const std::string prefix = key + " \"" + ReadAccount(key, AccountReader::Run).name + "\": ";
    if (Succeeded(state)) {
        io.out << prefix << state.text << "\n";
    } else if (state.icon == OrderIcon::Ok) {
        const std::size_t total = sendreceive::OrderOutboxNumbers(state.order).size();
        io.out << prefix << "failed: the server refused " << state.refused << " of " << total
               << (total == 1 ? " message" : " messages") << "; refused mail stays in the Outbox\n";
    } else {
        io.out << prefix << "failed: " << FailureText(state, gaveUpWaiting) << "\n";
    }
    io.err << ErrorLines(state.errors);
}

}  // namespace

void RunAccountOrders(OrderKind kind, const Args& args, CliIo& io) {
    if (args.size() > 1) throw UsageError("takes at most one ACCOUNT");
    const std::string accountKey = args.empty() ? "" : FindAccountKey(args[0]);
    std::vector<Order> orders = SelectedOrders(kind, accountKey);
    const auto unreachable = std::erase_if(orders, [&](const Order& order) {
        const std::string key = sendreceive::OrderAccountKey(order);
        if (!PasswordOutOfReach(kind, key)) return false;
        io.out << key << " \"" << ReadAccount(key, AccountReader::Run).name
               << "\": failed: the password lies in the desktop's keyring, which cannot be "
                  "opened here; untick \"Keep account passwords in the desktop's keyring\" in "
                  "the settings to use this account from scripts\n";
        return true;
    });
    if (orders.empty() && unreachable > 0) throw CliError("no password within reach");
    if (orders.empty()) {
        if (kind == OrderKind::Receive) throw CliError("no account to fetch from");
        io.out << "No queued mail.\n";
        return;
    }

    sendreceive::RunOptions options;
    options.hidden = true;
    options.channels = [](channel::CancelToken& cancel) {
        return std::make_unique<channel::SocketChannel>(cancel);
    };
    UnattendedDesktop unattended(io.err);
    sendreceive::SendReceiveRun run(std::move(options));
    ProgressLines progress(io.err);
    if (::isatty(STDERR_FILENO)) run.view().attach(&progress);
    for (const Order& order : orders) run.AddOrder(order);

    const sendreceive::RunResult result = run.MakeItSo();
    for (const OrderState& state : result.orders)
        if (state.icon != OrderIcon::None) Summarize(state, unattended.gaveUpWaiting(), io);
    if (result.canceled) throw CliError("canceled");
    const auto failed = std::count_if(result.orders.begin(), result.orders.end(),
                                      [](const OrderState& s) { return !Succeeded(s); });
    if (failed + unreachable > 0) {
        throw CliError(std::to_string(failed + unreachable) + " of " +
                       std::to_string(result.orders.size() + unreachable) + " orders failed");
    }
}

}  // namespace orv::cli
