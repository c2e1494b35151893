/*
 * Tests the rule engine from single conditions up to whole rule sets: ConditionApplies on one
 * condition, UseRules routing a message to a folder name, RuleSet::Load reading rules from the
 * settings, and PlanRules explaining without acting. Rules are built in memory with MakeRule and
 * MakeRuleSet, or written to the settings with StoreRule and ListRules. Route wraps header lines
 * into a message, runs UseRules with account k0001 and default folder Inbox, and keeps the headers
 * the run changed. Move targets exist only as the empty .idx files that MakeFolder writes in
 * RuleEngineTest::SetUp.
 */
#include "rules/rule_engine.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/settings/registry.h"
#include "message/mail_headers.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::rules {
namespace {

using test::ScriptedDesktop;

struct ConditionSpec {
    int n;
    std::string entries;  // TAB-separated
    // False is the any-link, where one pattern of the condition suffices; true requires each
    // pattern.
    bool linkAnd = false;
};

struct ActionSpec {
    int m;
    // Actions that take no entry keep "0", which is also what a loaded rule holds for its unused
    // delete action.
    std::string entry = "0";
};

Rule MakeRule(const std::string& name, bool all, const std::vector<ConditionSpec>& conditions,
              const std::vector<ActionSpec>& actions) {
    Rule rule;
    // Every rule gets the key k0000, which is why each rule in the explanation below shows
    // "(k0000)".
    rule.key = "k0000";
    rule.name = name;
    rule.ruleAnd = all;
    for (const ConditionSpec& spec : conditions) {
        RuleCondition& condition = rule.conditions[static_cast<std::size_t>(spec.n)];
        condition.enabled = true;
        condition.linkAnd = spec.linkAnd;
        // An empty entries string yields no patterns, leaving an enabled condition without
        // entries.
        for (const std::string& entry : SplitEntries(spec.entries))
            condition.patterns.emplace_back(entry);
    }
    for (const ActionSpec& spec : actions) {
        rule.actions[static_cast<std::size_t>(spec.m)] = {true, spec.entry};
    }
    return rule;
}

RuleSet MakeRuleSet(std::vector<Rule> rules) {
    RuleSet set;
    // Rules run in the order they were added, and that order decides which move wins.
    for (Rule& rule : rules) set.add(std::move(rule));
    return set;
}

struct Routed {
    std::string destination;
    MailMessage headers;
};

Routed Route(const RuleSet& rules, const std::string& headerLines, const std::string& body = "",
             OutgoingRuleActions* outgoing = nullptr) {
    const std::string mail = headerLines + "\r\n" + body;
    // The headers are parsed once and passed by reference, so changes that actions make, such as
    // mark-read, are visible in the result.
    Routed routed{"", GetMailHeaders(mail)};
    routed.destination = UseRules(rules, routed.headers, mail, "k0001", "Inbox", outgoing);
    return routed;
}

void MakeFolder(const std::string& name) {
    // A folder exists for the engine once its .idx file does; moves to a folder without one are
    // ignored.
    test::TempHome::WriteFile(DataPath(name + ".idx"), "");
}

// Records each outgoing call in order instead of queuing mail.
struct RecordingOutgoing : OutgoingRuleActions {
    void ForwardMail(const RuleMessage& message, const std::string& address) override {
        calls.push_back("forward " + message.headers().Subject + " to " + address);
    }
    void ReplyWithFile(const RuleMessage& message, const std::string& filePath) override {
        calls.push_back("reply " + message.headers().Subject + " with " + filePath);
    }
    std::vector<std::string> calls;
};

TEST(ConditionAppliesTest, EachConditionTestsItsOwnText) {
    struct Case {
        ConditionSpec condition;
        std::string headers;
        std::string body;
        bool applies;
    };
    const std::string greek = "Subject: =?UTF-8?B?zprOsc67zrfOvM6tz4HOsQ==?=\r\n";  // Καλημέρα
    const std::string toAndCc = "To: team@x.org\r\nCc: me@x.org\r\n";
    // "[Hello" anchors the body's start and ignores case. The body condition sees no headers, and
    // the headers condition sees no body. The headers condition tests decoded header text, so the
    // encoded Greek subject matches the lower-case entry, and the subject condition matches it
    // whole. To and Cc are kept apart, and the account condition tests the account key, here
    // k0001.
    const Case cases[] = {
        {{kBodyCondition, "[Hello"}, "Subject: x\r\n", "hello there\r\n", true},
        {{kBodyCondition, "Subject"}, "Subject: x\r\n", "nothing\r\n", false},
        {{kHeadersCondition, "[Subject: x"}, "Subject: x\r\n", "", true},
        {{kHeadersCondition, "καλημέρα"}, greek, "", true},
        {{kHeadersCondition, "body words"}, "Subject: x\r\n", "body words\r\n", false},
        {{kSubjectCondition, "[ΚΑΛΗΜΈΡΑ]"}, greek, "", true},
        {{kToCondition, "team@"}, toAndCc, "", true},
        {{kCcCondition, "team@"}, toAndCc, "", false},
        {{kCcCondition, "me@"}, toAndCc, "", true},
        {{kAccountCondition, "[k0001]"}, "Subject: x\r\n", "", true},
        {{kAccountCondition, "[k0002]"}, "Subject: x\r\n", "", false},
    };
    for (const Case& c : cases) {
        const std::string mail = c.headers + "\r\n" + c.body;
        const MailMessage headers = GetMailHeaders(mail);
        const Rule rule = MakeRule("r", true, {c.condition}, {});
        // The last argument is the link used for a condition that is not in use; every condition
        // tested here is enabled.
        EXPECT_EQ(ConditionApplies(headers, mail, "k0001", c.condition.n, rule, true), c.applies)
            << "condition " << c.condition.n << " entry " << c.condition.entries;
    }
}

TEST(ConditionAppliesTest, BodyConditionTestsTheDecodedText) {
    struct Case {
        std::string what, headers, body, entry;
        bool applies;
    };
    const std::string base64Utf8 =
        "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n";
    const std::string qpLatin1 =
        "Content-Type: text/plain; charset=\"ISO-8859-1\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n";
    // An HTML part first, then a nested alternative whose plain part is base64.
    const std::string mixed = "Content-Type: multipart/mixed; boundary=\"out\"\r\n";
    const std::string mixedBody =
        "--out\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>only in html</p>\r\n"
        "--out\r\nContent-Type: multipart/alternative; boundary=in\r\n\r\n"
        "--in\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nUGxhaW4gdGV4dDogWsO8cmljaA0K\r\n"
        "--in--\r\n--out--\r\n";
    const std::string htmlOnly = "Content-Type: multipart/alternative; boundary=b\r\n";
    const std::string htmlOnlyBody =
        "--b\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "PHA+aGk8L3A+\r\n--b--\r\n";
    // Transfer encodings are undone and the charset converted before matching, so the base64 text
    // itself is never seen. A quoted-printable soft break ("=" at a line end) joins the lines into
    // "München und", which the upper-case entry matches by case folding. A plain part is searched
    // even when nested inside another multipart, and the HTML part is then skipped. Only when no
    // plain part exists is the raw, still encoded body tested.
    const Case cases[] = {
        {"base64 UTF-8", base64Utf8, "R3LDvMOfZSBhdXMgTcO8bmNoZW4NCg==\r\n", "grüße aus münchen",
         true},
        {"base64 is not tested raw", base64Utf8, "R3LDvMOfZSBhdXMgTcO8bmNoZW4NCg==\r\n", "R3LDvMOf",
         false},
        {"QP Latin-1 with a soft break", qpLatin1, "Gr=FC=DFe aus M=FCnchen=\r\n und mehr\r\n",
         "MÜNCHEN UND", true},
        {"nested plain part", mixed, mixedBody, "text: zürich", true},
        {"html part skipped", mixed, mixedBody, "only in html", false},
        {"no plain part: raw text", htmlOnly, htmlOnlyBody, "PHA+aGk8L3A+", true},
    };
    for (const Case& c : cases) {
        const std::string mail = c.headers + "\r\n" + c.body;
        const MailMessage headers = GetMailHeaders(mail);
        const Rule rule = MakeRule("r", true, {{kBodyCondition, c.entry}}, {});
        EXPECT_EQ(ConditionApplies(headers, mail, "k0001", kBodyCondition, rule, true), c.applies)
            << c.what;
    }
}

TEST(ConditionAppliesTest, AttachmentConditionFollowsTheFlag) {
    const Rule rule = MakeRule("r", true, {{kAttachmentCondition, ""}}, {});
    MailMessage headers;
    EXPECT_FALSE(ConditionApplies(headers, "", "k0001", kAttachmentCondition, rule, true));
    // Only the headers' Attachment flag decides, so the condition needs no entries.
    headers.Attachment = 1;
    EXPECT_TRUE(ConditionApplies(headers, "", "k0001", kAttachmentCondition, rule, true));
}

TEST(ConditionAppliesTest, UnusedOrEmptyConditionFollowsTheLink) {
    const Rule unused = MakeRule("r", true, {}, {});
    const Rule empty = MakeRule("r", true, {{kSubjectCondition, ""}}, {});
    const Rule emptyEach = MakeRule("r", true, {{kSubjectCondition, "", true}}, {});
    const MailMessage headers;
    // An unused condition returns the link handed in, so it never spoils an all-rule and never
    // satisfies an any-rule on its own.
    EXPECT_TRUE(ConditionApplies(headers, "", "", kFromCondition, unused, true));
    EXPECT_FALSE(ConditionApplies(headers, "", "", kFromCondition, unused, false));
    // An enabled condition without entries returns its own pattern link.
    EXPECT_FALSE(ConditionApplies(headers, "", "", kSubjectCondition, empty, true));
    // emptyEach is linked by each, so it returns true even when the caller passes false.
    EXPECT_TRUE(ConditionApplies(headers, "", "", kSubjectCondition, emptyEach, false));
}

class RuleEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No folder named Missing is made, so moves there are ignored.
        for (const char* folder : {"Both", "Either", "First", "Second", "Inbox-Work"})
            MakeFolder(folder);
    }
    test::TempHome home_;
    ScriptedDesktop desk_;
};

TEST_F(RuleEngineTest, WithoutRulesEveryMessageGoesToTheDefault) {
    // No rule list at all, and a list with a count of 0, both route to the default Inbox.
    EXPECT_EQ(Route(RuleSet::Load(), "Subject: hi\r\n").destination, "Inbox");
    SetKeyValue(RuleListKeyPath(), "", "0");
    EXPECT_EQ(Route(RuleSet::Load(), "Subject: hi\r\n").destination, "Inbox");
    const std::string mail = "Subject: hi\r\n\r\n";
    MailMessage headers = GetMailHeaders(mail);
    // An empty RuleSet returns whatever default it is given.
    EXPECT_EQ(UseRules(RuleSet(), headers, mail, "k0001", "Spool"), "Spool");
}

TEST_F(RuleEngineTest, AllRuleNeedsEveryConditionAnyRuleOne) {
    const std::vector<ConditionSpec> bossAndUrgent = {{kFromCondition, "boss"},
                                                      {kSubjectCondition, "urgent"}};
    // "both" ends the run with its stop action. Without it, the later "either" would also match a
    // boss-and-urgent mail, and its later move would win, giving Either instead of Both.
    const RuleSet rules =
        MakeRuleSet({MakeRule("both", true, bossAndUrgent, {{kMoveAction, "Both"}, {kStopAction}}),
                     MakeRule("either", false, bossAndUrgent, {{kMoveAction, "Either"}})});
    const std::pair<std::string, std::string> cases[] = {
        {"From: The Boss <boss@x.org>\r\nSubject: URGENT now\r\n", "Both"},
        {"From: The Boss <boss@x.org>\r\nSubject: lunch\r\n", "Either"},
        {"From: ann@x.org\r\nSubject: urgent\r\n", "Either"},
        {"From: ann@x.org\r\nSubject: lunch\r\n", "Inbox"},
    };
    for (const auto& [headers, destination] : cases)
        EXPECT_EQ(Route(rules, headers).destination, destination) << headers;
}

TEST_F(RuleEngineTest, PatternsOfAConditionLinkedByAllOrAny) {
    // "weekly" needs both of its patterns, the second one negated, so a weekly newsletter stays in
    // Inbox. "offers" needs only one of its two patterns, matched without regard to case.
    const RuleSet rules =
        MakeRuleSet({MakeRule("weekly", true, {{kSubjectCondition, "weekly\tNOT newsletter", true}},
                              {{kMoveAction, "First"}}),
                     MakeRule("offers", true, {{kSubjectCondition, "offer\tsale", false}},
                              {{kMoveAction, "Second"}})});
    EXPECT_EQ(Route(rules, "Subject: weekly digest\r\n").destination, "First");
    EXPECT_EQ(Route(rules, "Subject: weekly newsletter\r\n").destination, "Inbox");
    EXPECT_EQ(Route(rules, "Subject: big SALE\r\n").destination, "Second");
    EXPECT_EQ(Route(rules, "Subject: an offer\r\n").destination, "Second");
}

// An enabled condition without entries returns its own pattern link: "each" holds, "one
// suffices" fails.
TEST_F(RuleEngineTest, EnabledConditionWithoutEntriesDecidesByItsPatternLink) {
    const RuleSet all = MakeRuleSet(
        {MakeRule("all", true, {{kSubjectCondition, "", true}}, {{kMoveAction, "First"}})});
    const RuleSet any = MakeRuleSet(
        {MakeRule("any", false, {{kSubjectCondition, "", false}}, {{kMoveAction, "Second"}})});
    EXPECT_EQ(Route(all, "Subject: x\r\n").destination, "First");
    EXPECT_EQ(Route(any, "Subject: x\r\n").destination, "Inbox");
}

TEST_F(RuleEngineTest, DeleteOverridesEveryMoveAndLaterMoveWins) {
    struct Case {
        std::vector<std::vector<ActionSpec>> ruleActions;
        std::string destination;
    };
    // Row by row: a delete in any rule, whether before or after a move or in the same rule, sends
    // the mail to Trash. Of two moves the later wins. A move to a folder that does not exist is
    // ignored, so the earlier one stands. A path with a backslash resolves to the folder name
    // joined by "-".
    const Case cases[] = {
        {{{{kMoveAction, "First"}}, {{kDeleteAction}}}, "Trash"},
        {{{{kDeleteAction}}, {{kMoveAction, "First"}}}, "Trash"},
        {{{{kMoveAction, "First"}, {kDeleteAction}}}, "Trash"},
        {{{{kMoveAction, "First"}}, {{kMoveAction, "Second"}}}, "Second"},
        {{{{kMoveAction, "First"}}, {{kMoveAction, "Missing"}}}, "First"},
        {{{{kMoveAction, "Inbox\\Work"}}}, "Inbox-Work"},
    };
    for (const Case& c : cases) {
        std::vector<Rule> rules;
        for (const auto& actions : c.ruleActions) rules.push_back(MakeRule("r", true, {}, actions));
        EXPECT_EQ(Route(MakeRuleSet(rules), "Subject: x\r\n").destination, c.destination)
            << "case " << &c - cases;
    }
}

TEST_F(RuleEngineTest, StopEndsTheRunAfterTheRulesOwnActions) {
    RecordingOutgoing outgoing;
    const RuleSet rules = MakeRuleSet(
        {MakeRule("stopper", true, {},
                  {{kMoveAction, "First"},
                   {kForwardAction, "boss@x.org"},
                   {kReplyAction, "/tmp/away.txt"},
                   {kMarkReadAction},
                   {kStopAction}}),
         MakeRule("later", true, {}, {{kDeleteAction}, {kForwardAction, "never@x.org"}})});
    // The stopper's own actions all run, in their listed order; the later rule's delete and
    // forward never happen.
    const Routed routed = Route(rules, "Subject: hi\r\n", "", &outgoing);
    EXPECT_EQ(routed.destination, "First");
    EXPECT_EQ(routed.headers.Read, 1);
    EXPECT_EQ(outgoing.calls, (std::vector<std::string>{"forward hi to boss@x.org",
                                                        "reply hi with /tmp/away.txt"}));
}

TEST_F(RuleEngineTest, UnmatchedRuleDoesNotMarkRead) {
    const RuleSet rules =
        MakeRuleSet({MakeRule("r", true, {{kSubjectCondition, "x"}}, {{kMarkReadAction}})});
    EXPECT_EQ(Route(rules, "Subject: hello\r\n").headers.Read, 0);
    // "x-ray" contains "x", so only that subject matches and gets marked read.
    EXPECT_EQ(Route(rules, "Subject: x-ray\r\n").headers.Read, 1);
}

// Stores a rule under the given key, its name listed at the next position of the rule list.
void StoreRule(const std::string& key, const std::string& name, const std::string& subject,
               const std::string& folder) {
    // Cond1 is the subject condition and Order0 the move action; with no RuleAnd value, the rule
    // loads as an all-rule.
    const std::string path = RuleListKeyPath() + "\\" + key;
    SetKeyValue(path, "", name);
    SetKeyValue(path, "Cond1Enabled", "1");
    SetKeyValue(path, "Cond1Entry", subject);
    SetKeyValue(path, "Order0Enabled", "1");
    SetKeyValue(path, "Order0Entry", folder);
}

void ListRules(const std::vector<std::string>& names) {
    for (std::size_t j = 0; j < names.size(); ++j)
        SetKeyValue(RuleListKeyPath(), std::to_string(j), names[j]);
    // The count is written after the names; Load reads as many names as it states.
    SetKeyValue(RuleListKeyPath(), "", std::to_string(names.size()));
}

TEST_F(RuleEngineTest, LoadReadsTheListInOrderFindsNamesWithoutCaseAndSkipsMissingOnes) {
    StoreRule("k0007", "Second Rule", "b", "Second");
    StoreRule("k0002", "First Rule", "a", "First");
    StoreRule("k0009", "first rule", "never", "Second");  // a later key of the same name
    // List names match keys without regard to case, and of the two keys carrying the same name,
    // k0002 is taken rather than k0009. "gone" names no key and is skipped, leaving two rules in
    // list order.
    ListRules({"FIRST RULE", "gone", "second rule"});
    const RuleSet rules = RuleSet::Load();
    ASSERT_EQ(rules.rules().size(), 2u);
    EXPECT_EQ(rules.rules()[0].key, "k0002");
    EXPECT_EQ(rules.rules()[1].key, "k0007");
    EXPECT_TRUE(rules.rules()[0].ruleAnd);  // the default of a missing "RuleAnd"
    EXPECT_EQ(rules.rules()[0].actions[kDeleteAction].entry, "0");
    // Both rules match "a b", and the later move wins, so the mail goes to Second.
    EXPECT_EQ(Route(rules, "Subject: a b\r\n").destination, "Second");
}

TEST_F(RuleEngineTest, LoadedRulesServeManyMessagesWithoutReadingTheSettingsAgain) {
    StoreRule("k0000", "r", "a", "First");
    ListRules({"r"});
    const RuleSet rules = RuleSet::Load();
    // Deleting the key after loading leaves the loaded set unchanged; only a new Load sees the
    // deletion.
    RegDelKey(RuleListKeyPath(), "k0000");
    EXPECT_EQ(Route(rules, "Subject: a\r\n").destination, "First");
    EXPECT_EQ(Route(RuleSet::Load(), "Subject: a\r\n").destination, "Inbox");
}

// A negated refused expression would otherwise match every message: the whole rule is skipped.
TEST_F(RuleEngineTest, RuleWithARefusedExpressionIsSkippedAndNamed) {
    StoreRule("k0000", "regex", "/^good$/i\tNOT /a(b/", "First");
    StoreRule("k0001", "backreference", "/(a)\\1/", "First");
    StoreRule("k0002", "plain", "good", "Second");
    ListRules({"regex", "backreference", "plain"});
    const RuleSet rules = RuleSet::Load();
    // Problems are collected in list order, one per refused rule, and the backreference is refused
    // just like the unclosed group.
    ASSERT_EQ(rules.problems().size(), 2u);
    EXPECT_EQ(rules.problems()[0].rfind("Filter rule \"regex\" is skipped: the regular "
                                        "expression /a(b/ is refused (",
                                        0),
              0u);
    EXPECT_NE(rules.problems()[1].find("/(a)\\1/"), std::string::npos);
    ASSERT_EQ(rules.rules().size(), 1u);
    // "GOOD" would match the skipped rule's first entry, yet only the plain rule moves it.
    EXPECT_EQ(Route(rules, "Subject: GOOD\r\n").destination, "Second");
    // Refusals are returned as problems rather than sent to the desktop as status notices.
    EXPECT_TRUE(desk_.statusNotices.empty());
}

// Backtracking matchers recurse per character and overflow the stack on a long body.
TEST_F(RuleEngineTest, ExpressionsMatchLongBodiesInLinearTime) {
    const RuleSet rules = MakeRuleSet(
        {MakeRule("unsubscribe", true, {{kBodyCondition, "/unsubscribe.*now/i"}},
                  {{kDeleteAction}}),
         MakeRule("nested", true, {{kBodyCondition, "/^(a|aa)*(b+)*$/"}}, {{kMarkReadAction}})});
    // The body is one line of about 400,000 characters, and the expression must still match it and
    // send the mail to Trash.
    const std::string longLine = "Unsubscribe " + std::string(400000, 'x') + " NOW\r\n";
    const Routed routed = Route(rules, "Subject: offer\r\n", longLine);
    EXPECT_EQ(routed.destination, "Trash");
    EXPECT_EQ(routed.headers.Read, 0);
    // A nested repetition over a long run of "a" that ends in "c" cannot match, and it must return
    // without overflowing the stack or stalling.
    const Routed nested = Route(rules, "Subject: x\r\n", std::string(400000, 'a') + "c");
    EXPECT_EQ(nested.destination, "Inbox");
}

TEST_F(RuleEngineTest, SoundActionPlaysItsFileThroughTheDesktop) {
    const RuleSet rules =
        MakeRuleSet({MakeRule("ding", true, {}, {{kPlaySoundAction, "/tmp/ding.wav"}})});
    const std::string mail = "Subject: hi\r\n\r\n";
    MailMessage headers = GetMailHeaders(mail);
    EXPECT_EQ(UseRules(rules, headers, mail, "k0001"), "Inbox");
    // The desktop receives the path with a "file:" prefix, and the destination is unaffected.
    EXPECT_EQ(desk_.sounds, std::vector<std::string>{"file:/tmp/ding.wav"});
}

TEST_F(RuleEngineTest, PlanExplainsWithoutCarryingOut) {
    const RuleSet rules = MakeRuleSet(
        {MakeRule("boss", true, {{kFromCondition, "nobody\tboss"}, {kAttachmentCondition, ""}},
                  {{kMoveAction, "Missing\\Folder"},
                   {kForwardAction, "me@x.org"},
                   {kMarkReadAction},
                   {kPlaySoundAction, "/tmp/ding.wav"}}),
         MakeRule("skipped", true, {{kSubjectCondition, "zzz"}}, {{kDeleteAction}}),
         MakeRule("junk", false, {{kSubjectCondition, "NOT zzz"}}, {{kDeleteAction}}),
         MakeRule("final", true, {}, {{kMoveAction, "Second"}, {kStopAction}}),
         MakeRule("after", true, {}, {{kMarkReadAction}})});
    const std::string mail = "From: boss@x.org\r\nSubject: hello\r\n\r\n";
    MailMessage headers = GetMailHeaders(mail);
    headers.Attachment = 1;
    // Planning works on a RuleMessage made from the headers and leaves them untouched: Read stays
    // 0 although the plan marks the mail read.
    const RulePlan plan = PlanRules(rules, RuleMessage(headers, mail, "k0001"));
    EXPECT_EQ(headers.Read, 0);
    EXPECT_EQ(plan.destination, "Trash");
    EXPECT_TRUE(plan.markRead);
    // Only the pattern that matched is listed ("boss", not "nobody"), and "skipped" does not
    // appear. The missing folder is shown under its file name with "-". The later move is ignored
    // because the mail is deleted, and "after" never runs because "final" stops the run.
    EXPECT_EQ(plan.Explain(),
              "Rule \"boss\" (k0000) matched:\n"
              "  If sender (From) contains \"boss\"\n"
              "  If mail has an attachment\n"
              "  -> move mail to folder Missing\\Folder (ignored: the folder \"Missing-Folder\" "
              "does not exist)\n"
              "  -> forward mail to me@x.org\n"
              "  -> mark mail read\n"
              "  -> play sound file /tmp/ding.wav\n"
              "Rule \"junk\" (k0000) matched:\n"
              "  If subject contains \"NOT zzz\"\n"
              "  -> delete mail\n"
              "Rule \"final\" (k0000) matched (no condition is used):\n"
              "  -> move mail to folder Second (ignored: the mail is deleted)\n"
              "  -> do not use other filtering rules\n"
              "Destination: Trash\n");
    // An empty set reports no match and the default Inbox.
    EXPECT_EQ(PlanRules(RuleSet(), RuleMessage(headers, mail, "k0001")).Explain(),
              "No rule matched.\nDestination: Inbox\n");
}

}  // namespace
}  // namespace orv::rules
