// The rule as the editor stores it is the rule the engine applies; the editor's checks keep
// out rules that could not work as shown; rules tried on a folder change nothing, applied
// to a folder move the messages, and the run is taken back in one step.
#include "rules/rule_editing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings/registry.h"
#include "message/mail_headers.h"
#include "rules/rule_engine.h"
#include "rules/rule_folder_run.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::rules {
namespace {

class RuleEditingTest : public ::testing::Test {
  protected:
    // Rule number n lives in a subkey of the rule-list key, named by RuleKeyName.
    std::string KeyPath(int number) { return RuleListKeyPath() + "\\" + RuleKeyName(number); }
    // Writes the rule list as the settings window does when it closes.
    void StoreList(const std::vector<std::string>& names) {
        // The count sits in the key's default value and the names under "0" to "n-1". Rule keys
        // are found through these names, so the count must match the names written.
        SetKeyValue(RuleListKeyPath(), "", std::to_string(names.size()));
        for (std::size_t j = 0; j < names.size(); ++j)
            SetKeyValue(RuleListKeyPath(), std::to_string(j), names[j]);
    }
    static std::string Source(const std::string& from, const std::string& subject) {
        return "From: " + from + "\r\nTo: me@example.org\r\nSubject: " + subject +
               "\r\nDate: Mon, 12 Jan 2004 10:20:30 +0100\r\n\r\nHello\r\n";
    }
    static void Save(const std::string& folder, const std::string& from,
                     const std::string& subject) {
        const std::string source = Source(from, subject);
        MailMessage headers = GetMailHeaders(source);
        // ASSERT_EQ inside a void helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(SaveMsg(headers, source, folder), "");
    }
    static std::vector<std::string> Subjects(const std::string& folder) {
        std::vector<std::string> subjects;
        for (const ListedMessage& message : ReadFolder(folder).messages)
            subjects.push_back(message.subject);
        // Sorted so that comparisons do not depend on the order of messages in the folder.
        std::sort(subjects.begin(), subjects.end());
        return subjects;
    }

    test::TempHome home_;
    test::ScriptedDesktop desk_;
};

EditedRule OfferRule() {
    EditedRule rule;
    rule.name = "Offers";
    // An all-rule: the subject must match one of its two entries, and the sender must match both
    // of its own, that is, not contain "boss" and contain "example.com".
    rule.ruleAnd = true;
    rule.conditions[kSubjectCondition] = {true, false, {"offer", "[Re: deal"}};
    rule.conditions[kFromCondition] = {true, true, {"NOT boss", "example.com"}};
    // The path "Inbox\Offers" is stored as written and resolves to the folder file "Inbox-Offers".
    rule.actions[kMoveAction] = {true, "Inbox\\Offers"};
    rule.actions[kMarkReadAction] = {true, ""};
    return rule;
}

TEST_F(RuleEditingTest, StoredRuleIsReadAndAppliedByTheEngine) {
    CreateNewDataFile("Inbox-Offers");
    StoreEditedRule(3, OfferRule());
    // The list holds "offers" in lower case, yet the rule named "Offers" is found, because names
    // are matched without regard to case.
    StoreList({"offers"});

    // Entries are joined with a tab after each one, the last included. Untouched slots read back
    // either empty or "0", and these checks pin which slot gets which.
    EXPECT_EQ(QueryValue(KeyPath(3), "Cond1Entry"), "offer\t[Re: deal\t");
    EXPECT_EQ(QueryValue(KeyPath(3), "Cond0LinkAnd"), "1");
    EXPECT_EQ(QueryValue(KeyPath(3), "Cond2Enabled"), "");
    EXPECT_EQ(QueryValue(KeyPath(3), "Cond7Enabled"), "0");
    EXPECT_EQ(QueryValue(KeyPath(3), "Order0Entry"), "Inbox\\Offers");
    EXPECT_EQ(QueryValue(KeyPath(3), "Order2Enabled"), "");
    EXPECT_EQ(QueryValue(KeyPath(3), "Order1Enabled"), "0");
    EXPECT_EQ(QueryValue(KeyPath(3), "RuleAnd"), "1");

    const RuleSet ruleSet = RuleSet::Load();
    ASSERT_EQ(ruleSet.rules().size(), 1u);
    // Row by row: a mail matching both conditions is moved. "boss" in the sender fails the
    // sender's each-link, a sender at example.org misses "example.com", and "Lunch" matches no
    // subject entry.
    const struct {
        std::string from, subject, destination;
    } cases[] = {
        {"ann@example.com", "Special offer", "Inbox-Offers"},
        {"ann@example.com", "re: deal", "Inbox-Offers"},
        {"boss@example.com", "Special offer", "Inbox"},
        {"ann@example.org", "Special offer", "Inbox"},
        {"ann@example.com", "Lunch", "Inbox"},
    };
    for (const auto& c : cases) {
        const std::string mail = Source(c.from, c.subject);
        MailMessage headers = GetMailHeaders(mail);
        EXPECT_EQ(UseRules(ruleSet, headers, mail, "k0001"), c.destination) << c.subject;
    }
    // Loading the stored rule back gives the same subject entries in the same order.
    EXPECT_EQ(LoadEditedRule(3).conditions[kSubjectCondition].entries,
              (std::vector<std::string>{"offer", "[Re: deal"}));
}

TEST_F(RuleEditingTest, LoadingFollowsTheEditorsDefaults) {
    SetKeyValue(KeyPath(0), "", "bare");
    SetKeyValue(KeyPath(0), "Cond1Enabled", "1");   // ticked, but no patterns
    SetKeyValue(KeyPath(0), "Order0Enabled", "1");  // ticked, but no folder
    SetKeyValue(KeyPath(0), "Order4Enabled", "1");
    // A ticked condition or move with nothing entered comes back disabled, while mark-read, which
    // takes no entry, stays enabled.
    const EditedRule rule = LoadEditedRule(0);
    EXPECT_TRUE(rule.ruleAnd);  // no RuleAnd value
    EXPECT_FALSE(rule.conditions[kSubjectCondition].enabled);
    EXPECT_FALSE(rule.actions[kMoveAction].enabled);
    EXPECT_TRUE(rule.actions[kMarkReadAction].enabled);
}

TEST_F(RuleEditingTest, FirstFreeKeyAndLookUpByName) {
    SetKeyValue(KeyPath(0), "", "one");
    SetKeyValue(KeyPath(2), "", "Two");
    // Keys 0 and 2 are taken, so the first free key is 1.
    EXPECT_EQ(FirstFreeRuleKey(), 1);
    EXPECT_EQ(FindRuleKeyByName("two"), 2);
    EXPECT_EQ(FindRuleKeyByName("three"), std::nullopt);
    DeleteRuleKey(2);
    EXPECT_EQ(FindRuleKeyByName("two"), std::nullopt);
    // Deleting the key also removes its name, so nothing is found by that name afterwards.
    EXPECT_EQ(QueryValue(KeyPath(2), ""), "");
}

TEST_F(RuleEditingTest, RulesThatCannotWorkAreRefused) {
    // Key 0 already carries the name "spam", which the name checks below collide with.
    SetKeyValue(KeyPath(0), "", "spam");
    StoreList({"spam"});
    const auto with = [](auto change) {
        EditedRule rule = OfferRule();
        change(rule);
        return rule;
    };
    // For key 0 itself, a case-only rename is refused while keeping the exact name is accepted;
    // any other key may not reuse the name in any case. An all-rule whose only condition has no
    // entries is refused, but the attachment condition needs none.
    const struct {
        const char* what;
        int key;
        EditedRule rule;
        std::string title;  // "" = accepted
    } cases[] = {
        {"usable", 1, OfferRule(), ""},
        {"no name", 1, with([](EditedRule& r) { r.name = ""; }), "Error"},
        {"existing name", 1, with([](EditedRule& r) { r.name = "SPAM"; }), "Error"},
        {"case-only rename", 0, with([](EditedRule& r) { r.name = "Spam"; }), "Error"},
        {"own name kept", 0, with([](EditedRule& r) { r.name = "spam"; }), ""},
        {"no action", 1, with([](EditedRule& r) { r.actions = {}; }), "No condition/order"},
        {"no condition", 1, with([](EditedRule& r) { r.conditions = {}; }), "No condition/order"},
        {"all-rule, only condition without entries", 1, with([](EditedRule& r) {
             r.conditions = {};
             r.conditions[kBodyCondition].enabled = true;
         }),
         "Empty condition"},
        {"attachment needs no entries", 1, with([](EditedRule& r) {
             r.conditions = {};
             r.conditions[kAttachmentCondition].enabled = true;
         }),
         ""},
        {"refused regular expression", 1,
         with([](EditedRule& r) { r.conditions[kSubjectCondition].entries = {"/(unclosed/"}; }),
         "Invalid entry"},
    };
    for (const auto& c : cases) {
        const auto refusal = CheckRuleForStore(c.key, c.rule);
        // CheckRuleForStore returns nothing for an accepted rule and otherwise a refusal, whose
        // title is compared here.
        EXPECT_EQ(refusal ? refusal->title : "", c.title) << c.what;
    }
}

class FolderRunTest : public RuleEditingTest {
  protected:
    void SetUp() override {
        CreateNewDataFile("Inbox-Offers");
        Save("Inbox", "ann@example.com", "Special offer");
        Save("Inbox", "bob@example.org", "Lunch");
        // Two of the three messages come from example.com with "offer" in the subject, so exactly
        // two match OfferRule.
        Save("Inbox", "carl@example.com", "Another offer");
        StoreEditedRule(0, OfferRule());
        StoreList({"Offers"});
    }
};

TEST_F(FolderRunTest, TryingListsExactlyTheMatchingMessagesAndChangesNothing) {
    // Trying only plans: matches come in folder order with their destination and an explanation,
    // and both folders keep their counts.
    const auto matches = MatchStoredMessages(RuleSet::Load(), "Inbox");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].subject, "Special offer");
    EXPECT_EQ(matches[1].subject, "Another offer");
    EXPECT_EQ(matches[1].destination, "Inbox-Offers");
    EXPECT_NE(matches[0].explanation.find("Offers"), std::string::npos);
    EXPECT_EQ(ReadFolder("Inbox").live(), 3);
    EXPECT_EQ(ReadFolder("Inbox-Offers").live(), 0);
}

TEST_F(FolderRunTest, RunMovesTheMatchesAndUndoBringsThemBack) {
    std::vector<int> progress;
    const FolderRunResult run =
        ApplyRulesToFolder(RuleSet::Load(), "Inbox", [&](int done, int total) {
            EXPECT_EQ(total, 3);
            progress.push_back(done);
        });
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(run.errors.empty());
    ASSERT_EQ(run.moves.size(), 2u);
    EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"Lunch"}));
    EXPECT_EQ(Subjects("Inbox-Offers"),
              (std::vector<std::string>{"Another offer", "Special offer"}));
    // Both moved messages still count as unread in the folder properties, although the rule has a
    // mark-read action.
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 1);
    EXPECT_EQ(GetFolderProp("Inbox-Offers", "Unread"), 2);

    // UndoRuleMoves returns the errors it met; an empty list means every move was reversed, unread
    // counts included.
    EXPECT_TRUE(UndoRuleMoves(run.moves).empty());
    EXPECT_EQ(Subjects("Inbox"),
              (std::vector<std::string>{"Another offer", "Lunch", "Special offer"}));
    EXPECT_TRUE(Subjects("Inbox-Offers").empty());
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 3);
    EXPECT_EQ(GetFolderProp("Inbox-Offers", "Unread"), 0);
}

}  // namespace
}  // namespace orv::rules
