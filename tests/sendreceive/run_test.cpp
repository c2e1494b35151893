/*
 * Runs SendReceiveRun from start to end over scripted POP3 and SMTP conversations and a temporary
 * store. Each test writes accounts, rules or settings, queues conversations in the order the run
 * connects, runs the Click orders, and then checks folder sizes, order icons and texts, the error
 * box, sounds and whether the window stays open. ExpectAllPlayed confirms that each queued
 * conversation was used and played to its end, which also shows which connections were made.
 */
#include "sendreceive/run.h"

#include <algorithm>

#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "rules/rule_editing.h"
#include "rules/rule_set.h"
#include "run_fixture.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/message_store.h"

namespace orv::sendreceive {
namespace {

using test::Conversation;
using test::MakeAccount;
using test::Pop3CanceledWhileRetrieving;
using test::Pop3LogInAndOut;
using test::Pop3Mailbox;
using test::QueueInOutbox;
using test::ScriptRow;
using test::Turn;

// Three messages whose subjects the stored rules match: none, "project", "spam".
const std::string kPlain = "From: ann@example.org\r\nSubject: hello\r\n\r\nHi\r\n";
const std::string kProject = "From: boss@example.org\r\nSubject: project plan\r\n\r\nPlan\r\n";
const std::string kSpam = "From: x@example.org\r\nSubject: cheap spam\r\n\r\nBuy\r\n";

// A rule on the subject with one action: move to a folder (0) or delete (1).
void StoreRule(int position, const std::string& name, const std::string& subject, int action,
               const std::string& entry) {
    // Each rule lives under its own key below the rule list; action 0 moves to the folder named in
    // entry, and action 1 deletes.
    const std::string path = rules::RuleListKeyPath() + "\\" + rules::RuleKeyName(position);
    SetKeyValue(path, "", name);
    SetKeyValue(path, "Cond1Enabled", "1");
    SetKeyValue(path, "Cond1Entry", subject);
    SetKeyValue(path, "Order" + std::to_string(action) + "Enabled", "1");
    SetKeyValue(path, "Order" + std::to_string(action) + "Entry", entry);
    // The list records the name at its position and, as its default value, a count of position +
    // 1, which fits only when rules are stored in order from 0.
    SetKeyValue(rules::RuleListKeyPath(), std::to_string(position), name);
    SetKeyValue(rules::RuleListKeyPath(), "", std::to_string(position + 1));
}

std::size_t FolderSize(const std::string& folder) {
    return ReadFolder(folder).messages.size();
}

long Count(const std::vector<std::string>& items, const std::string& item) {
    return std::count(items.begin(), items.end(), item);
}

// The sound the run plays for status steps, in the form that does not interrupt a sound already
// playing.
const std::string kStatusSound = sound::NoInterrupt(sound::kClick);

class SendReceiveRunTest : public test::RunTest {
  protected:
    // Keeps version-check orders out, so the Click orders are only the mail orders.
    void SetUp() override { WriteSetting(setting::kCheckForNewVersion.name, "0"); }

    // Adds every Click order in the order BuildOrders gives them and runs them to the end.
    RunResult RunOrders(RunOptions options = {}) {
        auto run = MakeRun(std::move(options));
        for (const Order& order : BuildOrders(RequestMode::Click, Now()).orders)
            run->AddOrder(order);
        return run->MakeItSo();
    }
};

TEST_F(SendReceiveRunTest, FetchedMailGoesThroughTheRulesAndTheTrashIsNoNewMail) {
    MakeAccount("k0001", "Work");
    MailMessage seed;
    ASSERT_EQ(SaveMsg(seed, kPlain, "Work"), "");  // a rule moves only into a folder that exists
    StoreRule(0, "Projects", "project", 0, "Work");
    // A delete rule; its entry is not a folder name.
    StoreRule(1, "Spam", "spam", 1, "0");
    servers_.conversations.push_back({Pop3Mailbox({kPlain, kProject, kSpam}), ""});

    const RunResult result = RunOrders();

    ExpectAllPlayed();
    // Three messages arrive, but the one the delete rule sends to Trash does not count as new
    // mail, giving 2.
    EXPECT_EQ(result.newMail, 2);
    EXPECT_EQ(result.orders[0].icon, OrderIcon::Ok);
    // The order's own text still counts all three retrieved messages.
    EXPECT_EQ(result.orders[0].text, "Receiving new mail from Work finished (3 new).");
    EXPECT_EQ(FolderSize("Inbox"), 1u);
    EXPECT_EQ(FolderSize("Work"), 2u);
    EXPECT_EQ(FolderSize("Trash"), 1u);
    EXPECT_FALSE(result.keepOpen);
    EXPECT_EQ(view_.ended, std::vector<bool>{false});
    EXPECT_EQ(view_.statuses.back(), "Finished.");
    // Event 0 is the "added" line, so event 1 is the first change of order 0 to working.
    EXPECT_EQ(view_.orderEvents.at(1), "0 working Receiving mail from \"Work\"");
    EXPECT_EQ(Count(desktop_.sounds, sound::kFirstNewMail), 1);
    EXPECT_GT(Count(desktop_.sounds, kStatusSound), 3);
}

// The rule editor stores an account condition and a sender condition; a real receive routes
// by them.
TEST_F(SendReceiveRunTest, ARuleStoredByTheEditorRoutesFetchedMail) {
    MakeAccount("k0001", "Work");
    MakeAccount("k0002", "Home");
    MailMessage seed;
    // The move target "Inbox\Boss" is filed in folder Inbox-Boss, which has to exist beforehand,
    // so it is seeded here.
    ASSERT_EQ(SaveMsg(seed, kPlain, "Inbox-Boss"), "");
    rules::EditedRule rule;
    rule.name = "Boss";
    rule.conditions[rules::kFromCondition] = {true, false, {"boss@"}};
    rule.conditions[rules::kAccountCondition] = {true, false, {"k0001"}};
    rule.actions[rules::kMoveAction] = {true, "Inbox\\Boss"};
    rule.actions[rules::kMarkReadAction] = {true, ""};
    rules::StoreEditedRule(0, rule);
    // The editor stores the rule itself; the list count and name are written here.
    SetKeyValue(rules::RuleListKeyPath(), "", "1");
    SetKeyValue(rules::RuleListKeyPath(), "0", "Boss");
    servers_.conversations.push_back({Pop3Mailbox({kPlain, kProject}), ""});
    // Conversations are handed out in connection order: the first to Work (k0001), the second to
    // Home (k0002).
    servers_.conversations.push_back({Pop3Mailbox({kProject}), ""});

    RunOrders();

    ExpectAllPlayed();
    EXPECT_EQ(FolderSize("Inbox-Boss"), 2u);  // the seed and the project plan fetched for Work
    EXPECT_EQ(FolderSize("Inbox"), 2u);       // hello, and the project plan fetched for Home
    // Of the two messages in Inbox-Boss only the seed is unread, because the rule marks the moved
    // message read.
    EXPECT_EQ(GetFolderProp("Inbox-Boss", "Unread"), 1);  // only the seed: the rule marks read
}

TEST_F(SendReceiveRunTest, ARuleWithARefusedExpressionIsSkippedWithALineInTheErrorBox) {
    MakeAccount("k0001", "Work");
    // The unbalanced parenthesis makes the expression refused; the rule is skipped, so both
    // messages stay in Inbox.
    StoreRule(0, "Broken", "NOT /spam(/", 1, "0");  // applied, it would delete every message
    servers_.conversations.push_back({Pop3Mailbox({kPlain, kSpam}), ""});

    auto run = MakeRun();
    for (const Order& order : BuildOrders(RequestMode::Click, Now()).orders) run->AddOrder(order);
    const RunResult result = run->MakeItSo();

    ExpectAllPlayed();
    EXPECT_EQ(FolderSize("Inbox"), 2u);
    EXPECT_NE(run->errors().find("Filter rule \"Broken\" is skipped: the regular expression "
                                 "/spam(/ is refused ("),
              std::string::npos);
    // The error line alone keeps the window open, though receiving succeeded.
    EXPECT_TRUE(result.keepOpen);
}

// The first mailbox with mail rings once per run; with the program's sounds off it is the
// desktop's bell.
TEST_F(SendReceiveRunTest, TheFirstNewMailRingsOncePerRun) {
    MakeAccount("k0000", "Home");
    MakeAccount("k0001", "Work");
    servers_.conversations.push_back({Pop3Mailbox({kPlain}), ""});
    servers_.conversations.push_back({Pop3Mailbox({kProject}), ""});
    // Program() is shared state, so the flag is restored right after the run.
    Program().soundOff = true;
    const RunResult result = RunOrders();
    Program().soundOff = false;

    ExpectAllPlayed();
    EXPECT_EQ(result.newMail, 2);
    // Two mailboxes bring mail, but only one bell rings for the run, and no sound file plays.
    EXPECT_EQ(view_.beeps, 1);
    EXPECT_EQ(Count(desktop_.sounds, sound::kFirstNewMail), 0);
}

TEST_F(SendReceiveRunTest, AFailedOrderIsReportedAndTheNextOrderRuns) {
    MakeAccount("k0000", "Home");
    MakeAccount("k0001", "Work");
    // The first connection fails with this reason; the run records it and goes on to Work.
    servers_.conversations.push_back({{}, "Error connecting host pop.Home.test"});
    servers_.conversations.push_back({Pop3Mailbox({}), ""});

    const RunResult result = RunOrders();

    ExpectAllPlayed();
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.orders[0].icon, OrderIcon::Canceled);
    EXPECT_EQ(result.orders[0].failure, "Error connecting host pop.Home.test");
    EXPECT_EQ(result.orders[1].icon, OrderIcon::Ok);
    EXPECT_EQ(result.orders[1].text, "Receiving new mail from Work finished (0 new).");
    // The error box wraps the reason in a header line, an indent, a closing period and a blank
    // line.
    EXPECT_EQ(view_.errorBox,
              "The following error occured: \r\n   Error connecting host pop.Home.test.\r\n\r\n");
    EXPECT_TRUE(result.keepOpen);
    EXPECT_EQ(view_.ended, std::vector<bool>{true});
    EXPECT_EQ(view_.statuses.back(), "Finished.");
}

TEST_F(SendReceiveRunTest, CancelWhileRetrievingEndsTheWholeRun) {
    MakeAccount("k0000", "Home");
    MakeAccount("k0001", "Work");
    // Only one conversation is queued: after the cancel, Work's order never connects, which
    // ExpectAllPlayed confirms.
    servers_.conversations.push_back({Pop3CanceledWhileRetrieving({kPlain, kProject}), ""});

    const RunResult result = RunOrders();

    ExpectAllPlayed();
    EXPECT_TRUE(result.canceled);
    EXPECT_EQ(view_.errorBox, kUserCanceledText);
    // The second order never started, so its icon stays None.
    EXPECT_EQ(result.orders[1].icon, OrderIcon::None);
    EXPECT_EQ(Count(view_.statuses, "Finished."), 0);
    EXPECT_EQ(view_.ended, std::vector<bool>{true});
    // Messages retrieved before the cancel are not filed.
    EXPECT_EQ(FolderSize("Inbox"), 0u);
}

// A hidden run shows its window only when it ends with errors, and is silent meanwhile.
TEST_F(SendReceiveRunTest, AHiddenRunShowsItsWindowOnlyForErrors) {
    MakeAccount("k0000", "Home");
    struct Case {
        Conversation conversation;
        bool errors;
    };
    const Case cases[] = {{{Pop3Mailbox({kPlain}), ""}, false},
                          {{{}, "Error connecting host pop.Home.test"}, true}};
    for (const Case& c : cases) {
        // The view and the sounds are reset so that each case is checked on its own.
        view_ = {};
        desktop_.sounds.clear();
        servers_.conversations.push_back(c.conversation);
        RunOptions options;
        options.hidden = true;
        const RunResult result = RunOrders(options);
        EXPECT_EQ(result.keepOpen, c.errors);
        EXPECT_EQ(view_.shown, c.errors ? 1 : 0);
        EXPECT_EQ(view_.ended, std::vector<bool>{c.errors});
        EXPECT_TRUE(desktop_.sounds.empty()) << desktop_.sounds.front();
    }
    ExpectAllPlayed();
}

// SMTP after POP3 logs in first, unless the same run receives for the account anyway. The
// SMTP server here refuses at once: what matters is which connections were made.
TEST_F(SendReceiveRunTest, SmtpAfterPop3LogsInOnlyWithoutAReceiveOrder) {
    Account account = MakeAccount("k0001", "Work");
    account.smtpAfterPop3 = true;
    WriteAccount(account);
    QueueInOutbox("1;k0001");
    // Refuses at once, so only the connections made matter, not the sending.
    const Conversation refusingSmtp{{{Turn::Server, "554 no service"}}, ""};

    servers_.conversations = {{Pop3LogInAndOut(), ""}, refusingSmtp};
    auto sendOnly = MakeRun();
    // Order 1 is the send order (order 0 is Work's receive); run alone, it first logs in and out
    // of POP3 and then connects to SMTP.
    sendOnly->AddOrder(BuildOrders(RequestMode::Click, Now()).orders.at(1));
    const RunResult sent = sendOnly->MakeItSo();
    EXPECT_NE(sent.orders[0].failure.find("554 no service"), std::string::npos);

    // With the receive order in the same run, its POP3 session serves for SMTP after POP3, so no
    // extra login is scripted.
    servers_.conversations = {{Pop3Mailbox({}), ""}, refusingSmtp};
    const RunResult both = RunOrders();
    EXPECT_EQ(both.orders[0].icon, OrderIcon::Ok);
    EXPECT_EQ(both.orders[1].icon, OrderIcon::Canceled);
    ExpectAllPlayed();
}

TEST_F(SendReceiveRunTest, AskingEveryMessageAsksBeforeEachOne) {
    MakeAccount("k0000", "Home");
    std::vector<ScriptRow> rows = Pop3Mailbox({kPlain});
    // The header request TOP 1 0 has to come right before RETR 1, so the question is asked before
    // each message is retrieved.
    const auto retr = std::find_if(rows.begin(), rows.end(), [](const ScriptRow& row) {
        return row.turn == Turn::Client && row.text == "RETR 1";
    });
    rows.insert(retr, {{Turn::Client, "TOP 1 0"},
                       {Turn::Server, "+OK\r\nFrom: ann@example.org\r\nSubject: hello\r\n\r\n."}});
    servers_.conversations.push_back({rows, ""});
    RunOptions options;
    options.askEveryMessage = true;
    const RunResult result = RunOrders(options);
    ExpectAllPlayed();
    // One question box was shown, and the message was still fetched after it.
    ASSERT_EQ(desktop_.boxes.size(), 1u);
    EXPECT_EQ(desktop_.boxes[0].title, "Big mail");
    EXPECT_EQ(result.newMail, 1);
}

TEST_F(SendReceiveRunTest, TheRunRearmsThePeriodicCheck) {
    WriteSetting(setting::kCheckForNewMail.name, "1");
    WriteSetting(setting::kCFNMInterval.name, "7");
    PeriodicCheck periodic;
    RunOptions options;
    options.periodic = &periodic;
    RunOrders(options);
    EXPECT_TRUE(periodic.enabled());
    // The run re-arms the periodic check from the settings: on, with 7 minutes left.
    EXPECT_EQ(periodic.minutesLeft(), 7);
}

TEST_F(SendReceiveRunTest, CancelStopsTheRunningOrderFirstAndClosesTheWindowAfterwards) {
    auto run = MakeRun();
    // The first Cancel only asks the running order to stop and returns false; the second returns
    // true, which ends the run's window.
    EXPECT_FALSE(run->Cancel());
    EXPECT_TRUE(run->cancelToken().requested());
    EXPECT_TRUE(run->Cancel());
}

}  // namespace
}  // namespace orv::sendreceive
