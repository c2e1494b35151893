// The filter rule engine: decides where a fetched message goes, and what else the user's rules
// do with it, by applying the rules in list order (actions 0 to 6 within each rule).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "message/mail_message.h"
#include "rules/rule_set.h"
#include "store/standard_folders.h"

namespace orv::rules {

// Where a fetched message goes when no rule moves or deletes it.
inline const std::string kDefaultRulePath = FolderKey(StandardFolder::Inbox);

// The message a rule run looks at: its parsed headers, its source and the account key it was
// fetched for. The tested texts are decoded and lower-cased once, on first use.
class RuleMessage {
  public:
    RuleMessage(const MailMessage& headers, const std::string& mail, const std::string& account);

    const MailMessage& headers() const { return headers_; }
    const std::string& mail() const { return mail_; }
    const std::string& account() const { return account_; }
    // The text that condition n tests, as UTF-8.
    std::string TestedText(int n) const;
    const MatchText& PreparedText(int n) const;

  private:
    const MailMessage& headers_;
    const std::string& mail_;
    const std::string& account_;
    mutable std::array<std::optional<MatchText>, kConditionCount> prepared_;
};

// The outcome of one condition: whether it holds, and the pattern that decided it.
struct ConditionResult {
    bool applies = false;
    std::string decidingEntry;
};

// Evaluates condition n of the rule. A condition that is not used returns ruleLinkAnd, so it
// neither blocks an all-rule nor satisfies an any-rule.
ConditionResult EvaluateCondition(const Rule& rule, int n, const RuleMessage& message,
                                  bool ruleLinkAnd);
bool ConditionApplies(const MailMessage& mailHeaders, const std::string& mail,
                      const std::string& account, int conditionNumber, const Rule& rule,
                      bool ruleLinkAnd);

// One action a matched rule takes, and what became of it.
struct PlannedAction {
    int number = 0;
    std::string entry;
    bool effective = true;  // false when the action changes nothing (a move that is ignored)
    std::string description;
};

// One rule whose conditions held.
struct MatchedRule {
    std::string name;
    std::string key;
    std::vector<int> conditions;               // the enabled conditions that held
    std::vector<std::string> decidingEntries;  // the pattern that decided each of them
    std::vector<PlannedAction> actions;
};

// What the rules do with one message, worked out without doing any of it.
struct RulePlan {
    std::string destination;
    bool markRead = false;
    std::vector<MatchedRule> matchedRules;

    // A readable account: one line for each matched rule, its conditions and its actions.
    std::string Explain() const;
};

RulePlan PlanRules(const RuleSet& rules, const RuleMessage& message,
                   const std::string& defaultPath = kDefaultRulePath);

// The actions that write new messages (forward and reply). The rule engine hands them over;
// OutboxRuleActions (outbox_rule_actions.h) carries them out by queueing the message in the
// Outbox; this base class only lets them be planned and explained.
class OutgoingRuleActions {
  public:
    virtual ~OutgoingRuleActions() = default;
    virtual void ForwardMail(const RuleMessage& /*message*/, const std::string& /*address*/) {}
    virtual void ReplyWithFile(const RuleMessage& /*message*/, const std::string& /*filePath*/) {}
};

// Applies the rules to a fetched message and returns its destination folder. Sets
// mailHeaders.Read when a rule marks it read; forwards and replies go to outgoing; a rule's
// sound file is played through the desktop without waiting.
std::string UseRules(const RuleSet& rules, MailMessage& mailHeaders, const std::string& mail,
                     const std::string& account, const std::string& defaultPath = kDefaultRulePath,
                     OutgoingRuleActions* outgoing = nullptr);

// The editor's text of condition n and action m ("If subject contains ", "delete mail").
const std::string& ConditionText(int n);
const std::string& ActionText(int m);

}  // namespace orv::rules
