// One filter rule as the rule editor holds it between loading and storing: the patterns of
// each condition as a list, the parameter of each action, and the checks that keep a rule out
// of the store when it could not work as the user sees it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "rules/rule_set.h"

namespace orv::rules {

struct EditedCondition {
    bool enabled = false;
    bool allEntries = false;           // every pattern must match, instead of one
    std::vector<std::string> entries;  // patterns, or account keys for the account condition
};

struct EditedAction {
    bool enabled = false;
    std::string parameter;  // folder path, address or file path; "" for the others
};

struct EditedRule {
    std::string name;
    bool ruleAnd = true;
    std::array<EditedCondition, kConditionCount> conditions;
    std::array<EditedAction, kActionCount> actions;
};

// Whether action m takes a parameter (move, forward, reply, play sound).
bool ActionTakesParameter(int m);

// The first key number whose key carries no name (a missing key counts as unnamed).
int FirstFreeRuleKey();
// The first key, in number order, whose name equals `name` without regard to case.
std::optional<int> FindRuleKeyByName(const std::string& name);
std::string StoredRuleName(int number);
void StoreRuleName(int number, const std::string& name);
// Deletes the rule key with all its values.
void DeleteRuleKey(int number);

// Reads the rule key as the editor shows it: a condition whose entries are empty stays
// unticked, and an action with a parameter is ticked only when it has one.
EditedRule LoadEditedRule(int number);
// Writes the rule key: every pattern followed by a TAB, flags as "1" or "0".
void StoreEditedRule(int number, const EditedRule& rule);

// Why a rule cannot be stored: the message box's title and text.
struct RuleRefusal {
    std::string title;
    std::string prompt;
};
// The checks of "OK", in order: a name, a name no other stored rule has, at least one
// condition and one action, no ticked condition without patterns (an all-rule made only of
// such a condition would match every message, an any-rule none), and no pattern the engine
// refuses.
std::optional<RuleRefusal> CheckRuleForStore(int number, const EditedRule& rule);

// The rule as the engine applies it, for trying it on stored messages.
Rule ToEngineRule(int number, const EditedRule& rule);

}  // namespace orv::rules
