// The user's filter rules as stored in the settings, read once and then applied to many
// messages. The rule list key ("FilterRules") holds the number of rules as its default value
// and the rule names as the values "0", "1", ...; each rule is a sub-key "k0000" to "k31999"
// whose default value is its name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "rules/like_pattern.h"

namespace orv::rules {

inline constexpr int kConditionCount = 8;
inline constexpr int kActionCount = 7;
inline constexpr int kHighestRuleKey = 31999;

// The conditions, numbered as they are stored.
enum ConditionNumber {
    kFromCondition = 0,
    kSubjectCondition = 1,
    kBodyCondition = 2,
    kHeadersCondition = 3,
    kToCondition = 4,
    kCcCondition = 5,
    kAccountCondition = 6,
    kAttachmentCondition = 7,
};

// The actions, numbered as they are stored and carried out in this order within a rule.
enum ActionNumber {
    kMoveAction = 0,
    kDeleteAction = 1,
    kForwardAction = 2,
    kReplyAction = 3,
    kMarkReadAction = 4,
    kPlaySoundAction = 5,
    kStopAction = 6,
};

struct RuleCondition {
    bool enabled = false;
    bool linkAnd = false;  // every pattern must match, instead of one
    std::vector<Pattern> patterns;
};

struct RuleAction {
    bool enabled = false;
    std::string entry = "0";
};

struct Rule {
    std::string key;  // "k0003"
    std::string name;
    bool ruleAnd = true;  // every enabled condition must hold, instead of one
    std::array<RuleCondition, kConditionCount> conditions;
    std::array<RuleAction, kActionCount> actions;
};

// The registry path of the rule list, and of one rule's key ("k" + four digits).
std::string RuleListKeyPath();
std::string RuleKeyName(int number);
// The number of a rule key name ("k0042" -> 42), or nothing for any other sub-key.
std::optional<int> RuleKeyNumber(const std::string& name);

// Splits a condition's entries at TAB characters: empty pieces between two TABs count, a TAB
// at the very end adds none.
std::vector<std::string> SplitEntries(const std::string& entries);

class RuleSet {
  public:
    // Reads the rules in the order of application, skipping names without a rule key and rules
    // with a refused regular expression (each named in problems()).
    static RuleSet Load();
    // Reads one rule key.
    static Rule LoadRule(const std::string& key);

    const std::vector<Rule>& rules() const { return rules_; }
    // One text per skipped rule, naming its refused regular expression.
    const std::vector<std::string>& problems() const { return problems_; }

    void add(Rule rule);

  private:
    std::vector<Rule> rules_;
    std::vector<std::string> problems_;
};

}  // namespace orv::rules
