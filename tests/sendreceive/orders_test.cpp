/*
 * Tests how BuildOrders turns accounts, queued Outbox messages and the version-check settings into
 * a run's orders, and how a run reports an empty order list, an unreadable Outbox and a failed or
 * successful version check. Orders are compared whole (tag, display text, command) or by tag only
 * through Tags. A version check is built only when an update address is set, the check is switched
 * on and its interval has passed since the stored check date. Calling VersionCheckDue with no
 * stored date records that date, so later days are counted from it.
 */
#include "sendreceive/orders.h"

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "run_fixture.h"
#include "store/message_store.h"

namespace orv::sendreceive {
namespace {

using test::MakeAccount;
using test::QueueInOutbox;
using test::RunTest;
using OrdersTest = RunTest;

// A fixed day, so the date stored by the version check and the interval arithmetic give the same
// results on every run of the tests.
const DateValue kToday = MakeDateValue(2026, 12, 13);

// Keeps only each order's tag, in order, for tests where the display text and command do not
// matter.
std::vector<std::string> Tags(const OrderList& list) {
    std::vector<std::string> tags;
    for (const Order& order : list.orders) tags.push_back(order.tag);
    return tags;
}

TEST_F(OrdersTest, NoAccountsAndNoCheckDueGiveNoOrdersAndTheRunSaysSo) {
    // Switching the version check off leaves accounts and the Outbox as the only sources of
    // orders.
    WriteSetting(setting::kCheckForNewVersion.name, "0");
    EXPECT_TRUE(BuildOrders(RequestMode::Click, kToday).orders.empty());

    auto run = MakeRun();
    const RunResult result = run->MakeItSo();
    // With nothing to do, the run still writes kNoOrdersText to its error text and keeps the
    // window open.
    EXPECT_EQ(run->errors(), kNoOrdersText);
    EXPECT_TRUE(result.keepOpen);
    EXPECT_EQ(view_.statuses.back(), "Finished.");
    EXPECT_EQ(view_.ended, std::vector<bool>{true});
}

// An account without an Included value takes part when every account is asked for, never in
// a plain run.
TEST_F(OrdersTest, IncludedDecidesTheReceiveOrdersOfAPlainRun) {
    WriteSetting(setting::kCheckForNewVersion.name, "0");
    // k0000 gets only a name and no Included value, so it stays out of Click and SendAndReceive
    // runs but appears in an All run.
    WriteAccountValue("k0000", account_item::kName, "Home");
    MakeAccount("k0001", "Work");
    // MakeAccount returns the account; setting included to false and writing it back excludes
    // k0002 from plain runs, while All still asks it.
    Account off = MakeAccount("k0002", "Old");
    off.included = false;
    WriteAccount(off);

    for (RequestMode mode : {RequestMode::Click, RequestMode::SendAndReceive})
        EXPECT_EQ(BuildOrders(mode, kToday).orders,
                  (std::vector<Order>{{"k0001", "Receiving mail from \"Work\"", "GET k0001"}}));
    EXPECT_EQ(Tags(BuildOrders(RequestMode::All, kToday)),
              (std::vector<std::string>{"GET k0000", "GET k0001", "GET k0002"}));
}

// Only messages waiting to be sent count: not deleted ones, not ones the send order marked
// delivered ("0"), not ones without a marker.
TEST_F(OrdersTest, QueuedOutboxMessagesGiveOneSendOrderPerAccount) {
    WriteSetting(setting::kCheckForNewVersion.name, "0");
    MakeAccount("k0000", "Home");
    MakeAccount("k0001", "Work");
    // Outbox numbers run on in order: 2 and 3 here, 4 for the k0000 message that is deleted at
    // once, 5 for the "0" marker, 6 for the empty marker, then 7.
    EXPECT_EQ(QueueInOutbox("1;k0001"), 2);
    EXPECT_EQ(QueueInOutbox("1;k0001"), 3);
    DelMsg(QueueInOutbox("1;k0000"), "Outbox");
    QueueInOutbox("0");
    QueueInOutbox("");
    EXPECT_EQ(QueueInOutbox("1;k0001"), 7);

    const OrderList list = BuildOrders(RequestMode::Click, kToday);
    // Two receive orders (k0000, k0001) and one send order; k0000 has no send order because its
    // only queued message is deleted.
    ASSERT_EQ(list.orders.size(), 3u);
    // The command lists the three numbers, each followed by ';', and the text counts them (3).
    EXPECT_EQ(list.orders[2],
              (Order{"PUTk0001", "Sending 3 mail(s) from \"Work\"", "PUT k0001 2;3;7;"}));
    EXPECT_EQ(OrderAccountKey(list.orders[2]), "k0001");
    EXPECT_EQ(OrderOutboxNumbers(list.orders[2]), (std::vector<int>{2, 3, 7}));
    EXPECT_EQ(list.outboxProblem, "");
}

// A damaged Outbox costs the send orders, not the receive orders, and the run reports it.
TEST_F(OrdersTest, AnUnreadableOutboxIsReportedAndReceivingGoesOn) {
    WriteSetting(setting::kCheckForNewVersion.name, "0");
    MakeAccount("k0001", "Work");
    QueueInOutbox("1;k0001");
    // Overwriting the Outbox index with bytes that are not an index makes the Outbox unreadable.
    test::TempHome::WriteFile(home_.file("Outbox.idx"), "damaged");

    const OrderList list = BuildOrders(RequestMode::Click, kToday);
    EXPECT_EQ(Tags(list), std::vector<std::string>{"GET k0001"});
    // outboxProblem carries the reason; the run adds it to its error text behind a fixed prefix
    // when AddOrders is given the list.
    ASSERT_NE(list.outboxProblem, "");
    auto run = MakeRun();
    run->AddOrders(list);
    EXPECT_EQ(run->errors(),
              ErrorDisplayText("The queued mail cannot be sent: " + list.outboxProblem));
}

TEST_F(OrdersTest, TheVersionCheckIsDueByItsIntervalCountedFromTheFirstRun) {
    // An update address must be set, or no version check is ever due.
    WriteSetting(setting::kUpdateURL, "https://updates.invalid/versions.txt");
    // The first call stores the given day as the check date and returns false, so the interval
    // counts from here.
    EXPECT_FALSE(VersionCheckDue(kToday));
    EXPECT_EQ(Setting(setting::kCFNVDate.name), "2026-12-13");
    // One day later the check is not yet due; two days later it is, and a Click run's only order
    // is the version check.
    EXPECT_FALSE(VersionCheckDue(kToday + 1));
    EXPECT_TRUE(VersionCheckDue(kToday + 2));
    EXPECT_EQ(BuildOrders(RequestMode::Click, kToday + 2).orders,
              (std::vector<Order>{{"CFNV", "Checking for new ORVAN Mail version", "CNV"}}));

    // An interval of 0 makes the check due on the stored day itself.
    WriteSetting(setting::kCFNVInterval.name, "0");
    EXPECT_TRUE(VersionCheckDue(kToday));
    // Switching the check off wins over any elapsed interval.
    WriteSetting(setting::kCheckForNewVersion.name, "0");
    EXPECT_FALSE(VersionCheckDue(kToday + 100));
}

// Without an update address the program asks nobody: no run has a version check order.
TEST_F(OrdersTest, WithoutAnUpdateAddressNoVersionCheckIsBuilt) {
    // Interval 0 would make a check due at once, so the missing update address alone keeps it out
    // of every mode, even VersionCheck.
    WriteSetting(setting::kCFNVInterval.name, "0");
    MakeAccount("k0000", "Home");
    for (RequestMode mode : {RequestMode::Click, RequestMode::SendAndReceive, RequestMode::All})
        EXPECT_EQ(Tags(BuildOrders(mode, kToday)), std::vector<std::string>{"GET k0000"});
    EXPECT_TRUE(BuildOrders(RequestMode::VersionCheck, kToday).orders.empty());
    EXPECT_FALSE(VersionCheckDue(kToday));
}

// A failed check is one line in the error box and still moves the date on, so it is tried
// again after the interval, not at every run.
TEST_F(OrdersTest, AFailedVersionCheckIsOneErrorLineAndMovesTheDateOn) {
    WriteSetting(setting::kUpdateURL, "https://updates.invalid/versions.txt");
    // A stored date long past makes the check due on the current day.
    WriteSetting(setting::kCFNVDate.name, "2000-01-01");
    RunOptions failingOptions;
    // Replaces the network check with one that fails with -1 and a reason, so the run's failure
    // handling is tested without a connection.
    failingOptions.versionCheck = [](const std::string&, const channel::CancelToken&) {
        return VersionCheckResult{-1, "Could not resolve host: updates.invalid"};
    };
    auto failing = MakeRun(failingOptions);
    // With no accounts, the version check is the only order, at index 0.
    failing->AddOrder(BuildOrders(RequestMode::Click, Now()).orders.at(0));
    const RunResult failed = failing->MakeItSo();
    EXPECT_EQ(failed.orders[0].icon, OrderIcon::Canceled);
    EXPECT_EQ(failed.orders[0].text, "Checking for new OrvMail version not successful.");
    EXPECT_EQ(failed.orders[0].failure, "Could not resolve host: updates.invalid");
    EXPECT_EQ(failing->errors(),
              "Checking for new OrvMail version not successful. Could not resolve host: "
              "updates.invalid\r\n");
    EXPECT_TRUE(failed.keepOpen);
    // Even after the failure the stored date moves to the current day, so the next run builds no
    // version check.
    EXPECT_EQ(Setting(setting::kCFNVDate.name), VersionCheckDateText(Now()));
    EXPECT_TRUE(BuildOrders(RequestMode::Click, Now()).orders.empty());

    RunOptions options;
    std::string addInfo;
    const channel::CancelToken* given = nullptr;
    // Captures the info text and the cancel token the run passes in, to check both after the run.
    options.versionCheck = [&](const std::string& info, const channel::CancelToken& cancel) {
        addInfo = info;
        given = &cancel;
        return VersionCheckResult{0, ""};
    };
    MakeAccount("k0000", "Home");
    auto succeeding = MakeRun(options);
    succeeding->AddOrder(BuildOrders(RequestMode::VersionCheck, Now()).orders.at(0));
    const RunResult done = succeeding->MakeItSo();
    EXPECT_EQ(done.orders[0].text,
              "Checking for new OrvMail version complete (no new version available).");
    // A successful check leaves no error, so the window is not kept open.
    EXPECT_FALSE(done.keepOpen);
    // The run hands the check its own cancel token, so cancelling the run also reaches the check.
    EXPECT_EQ(given, &succeeding->cancelToken());
    // The info text built from the accounts is expected to carry the account's address in
    // parentheses after a "; " separator.
    EXPECT_NE(addInfo.find("; " + std::string(" (bob@Home.test)")), std::string::npos) << addInfo;
}

}  // namespace
}  // namespace orv::sendreceive
