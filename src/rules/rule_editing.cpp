/*
 * Edits filter rules stored in the registry, one key per rule number under RuleListKeyPath. The
 * name is the key's default value, and each condition n and action m is stored as
 * CondnEntry/Enabled/LinkAnd and OrdermEntry/Enabled, beside RuleAnd. LoadEditedRule and
 * StoreEditedRule turn these values into an EditedRule and back. CheckRuleForStore validates an
 * edited rule, and ToEngineRule turns it into the Rule the engine runs.
 */
#include "rules/rule_editing.h"

#include <algorithm>

#include "core/helpers.h"
#include "core/settings/registry.h"
#include "rules/rule_engine.h"

namespace orv::rules {

namespace {

std::string KeyPath(int number) {
    return RuleListKeyPath() + "\\" + RuleKeyName(number);
}

std::string Flag(bool on) {
    return on ? "1" : "0";
}

bool IsSet(const std::string& value) {
    // Any value with a nonzero Val counts as set, so "1" and "2" both do.
    return Val(value) != 0;
}

std::string ConditionValue(int n, const char* what) {
    // ConditionValue(3, "Entry") gives "Cond3Entry"; ActionValue(2, "Enabled") gives
    // "Order2Enabled".
    return "Cond" + std::to_string(n) + what;
}

std::string ActionValue(int m, const char* what) {
    return "Order" + std::to_string(m) + what;
}

std::string JoinedEntries(const std::vector<std::string>& entries) {
    std::string joined;
    // Each entry is followed by a tab, the last one too: {"a", "b"} gives "a", tab, "b", tab.
    for (const std::string& entry : entries) joined += entry + "\t";
    return joined;
}

// The editor's text of a condition without its trailing blank, for messages.
std::string ShortConditionText(int n) {
    std::string text = ConditionText(n);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::optional<RuleRefusal> CheckName(int number, const std::string& name) {
    if (name.empty()) return RuleRefusal{"Error", "You have to enter a Filter Rule name."};
    // The list key's default value holds the count, and the names sit in values "0" to count - 1.
    const long count = ValLong(QueryValue(RuleListKeyPath(), ""));
    const std::string current = StoredRuleName(number);
    for (long j = 0; j < count; ++j) {
        const std::string listed = QueryValue(RuleListKeyPath(), std::to_string(j));
        // Any listed name equal to the new one ignoring case refuses it, unless the new name is
        // exactly the rule's own stored name.
        if (EqualsNoCase(listed, name) && name != current) {
            return RuleRefusal{"Error",
                               "You have entered a rule name that is already existing. Please "
                               "give another name."};
        }
    }
    return std::nullopt;
}

std::optional<RuleRefusal> CheckConditions(const EditedRule& rule) {
    bool anyCondition = false;
    for (int n = 0; n < kConditionCount; ++n) {
        const EditedCondition& condition = rule.conditions[n];
        if (!condition.enabled) continue;
        anyCondition = true;
        // The attachment condition needs no entries; it is counted as present and then skipped.
        if (n == kAttachmentCondition) continue;
        if (condition.entries.empty()) {
            return RuleRefusal{"Empty condition", "The condition \"" + ShortConditionText(n) +
                                                      "\" has no entries. Please add one or "
                                                      "untick the condition."};
        }
        for (const std::string& entry : condition.entries) {
            const std::string problem =
                n == kAccountCondition ? std::string() : Pattern(entry).problem();
            if (!problem.empty())
                return RuleRefusal{"Invalid entry", "\"" + entry + "\": " + problem};
        }
    }
    bool anyAction = false;
    for (const EditedAction& action : rule.actions) anyAction = anyAction || action.enabled;
    // Checked after the loop, so a refusal for an entry comes before this one.
    if (!anyCondition || !anyAction)
        return RuleRefusal{"No condition/order", "You need at least one condition and one order."};
    return std::nullopt;
}

}  // namespace

bool ActionTakesParameter(int m) {
    // Only these actions store an entry; the others store just their Enabled flag.
    return m == kMoveAction || m == kForwardAction || m == kReplyAction || m == kPlaySoundAction;
}

int FirstFreeRuleKey() {
    int number = 0;
    while (number < kHighestRuleKey && !StoredRuleName(number).empty()) ++number;
    return number;
}

// Only the keys that exist can carry the name, so the search walks them in number order.
std::optional<int> FindRuleKeyByName(const std::string& name) {
    // Subkeys that RuleKeyNumber cannot read are ignored. Sorting makes the lowest number win when
    // two rules share a name in any case.
    const auto subKeys = RegGetSubKeys(RegRoot::CurrentUser, RuleListKeyPath());
    if (!subKeys) return std::nullopt;
    std::vector<int> numbers;
    for (const std::string& key : *subKeys) {
        if (const auto number = RuleKeyNumber(key)) numbers.push_back(*number);
    }
    std::sort(numbers.begin(), numbers.end());
    for (int number : numbers) {
        if (EqualsNoCase(StoredRuleName(number), name)) return number;
    }
    return std::nullopt;
}

std::string StoredRuleName(int number) {
    return QueryValue(KeyPath(number), "");
}

void StoreRuleName(int number, const std::string& name) {
    SetKeyValue(KeyPath(number), "", name);
}

void DeleteRuleKey(int number) {
    RegDelKey(RuleListKeyPath(), RuleKeyName(number));
}

EditedRule LoadEditedRule(int number) {
    const std::string path = KeyPath(number);
    EditedRule rule;
    rule.name = QueryValue(path, "");
    for (int n = 0; n < kConditionCount; ++n) {
        EditedCondition& condition = rule.conditions[n];
        if (n != kAttachmentCondition) {
            // A condition without entries skips its flags and loads disabled. The attachment
            // condition reads only Enabled.
            condition.entries = SplitEntries(QueryValue(path, ConditionValue(n, "Entry")));
            if (condition.entries.empty()) continue;
            condition.allEntries = IsSet(QueryValue(path, ConditionValue(n, "LinkAnd")));
        }
        condition.enabled = IsSet(QueryValue(path, ConditionValue(n, "Enabled")));
    }
    for (int m = 0; m < kActionCount; ++m) {
        EditedAction& action = rule.actions[m];
        if (ActionTakesParameter(m)) {
            action.parameter = QueryValue(path, ActionValue(m, "Entry"));
            // An action that takes a parameter but has none loads disabled.
            if (action.parameter.empty()) continue;
        }
        action.enabled = IsSet(QueryValue(path, ActionValue(m, "Enabled")));
    }
    std::string ruleAnd;
    // When RuleAnd cannot be read, "1" is used, so ruleAnd loads as set.
    if (QueryValueEx(RegKey{RegRoot::CurrentUser, path}, "RuleAnd", ruleAnd) != regresult::Success)
        ruleAnd = "1";
    rule.ruleAnd = IsSet(ruleAnd);
    return rule;
}

void StoreEditedRule(int number, const EditedRule& rule) {
    const std::string path = KeyPath(number);
    SetKeyValue(path, "", rule.name);
    for (int n = 0; n < kConditionCount; ++n) {
        const EditedCondition& condition = rule.conditions[n];
        // Mirrors the load: a condition without entries writes nothing, except the attachment
        // condition's Enabled flag.
        if (!condition.entries.empty()) {
            SetKeyValue(path, ConditionValue(n, "Entry"), JoinedEntries(condition.entries));
            SetKeyValue(path, ConditionValue(n, "Enabled"), Flag(condition.enabled));
            SetKeyValue(path, ConditionValue(n, "LinkAnd"), Flag(condition.allEntries));
        } else if (n == kAttachmentCondition) {
            SetKeyValue(path, ConditionValue(n, "Enabled"), Flag(condition.enabled));
        }
    }
    for (int m = 0; m < kActionCount; ++m) {
        const EditedAction& action = rule.actions[m];
        // Likewise, a parameter action without a parameter writes nothing.
        if (!action.parameter.empty()) {
            SetKeyValue(path, ActionValue(m, "Entry"), action.parameter);
            SetKeyValue(path, ActionValue(m, "Enabled"), Flag(action.enabled));
        } else if (!ActionTakesParameter(m)) {
            SetKeyValue(path, ActionValue(m, "Enabled"), Flag(action.enabled));
        }
    }
    SetKeyValue(path, "RuleAnd", Flag(rule.ruleAnd));
}

std::optional<RuleRefusal> CheckRuleForStore(int number, const EditedRule& rule) {
    // The name is checked first; only a usable name leads on to the conditions.
    if (auto refusal = CheckName(number, rule.name)) return refusal;
    return CheckConditions(rule);
}

Rule ToEngineRule(int number, const EditedRule& rule) {
    Rule engineRule;
    engineRule.key = RuleKeyName(number);
    engineRule.name = rule.name;
    engineRule.ruleAnd = rule.ruleAnd;
    for (int n = 0; n < kConditionCount; ++n) {
        const EditedCondition& edited = rule.conditions[n];
        RuleCondition& condition = engineRule.conditions[n];
        condition.enabled = edited.enabled;
        condition.linkAnd = edited.allEntries;
        // The attachment condition gets no patterns. Every other entry becomes a Pattern, account
        // entries included.
        if (n == kAttachmentCondition) continue;
        for (const std::string& entry : edited.entries) condition.patterns.emplace_back(entry);
    }
    for (int m = 0; m < kActionCount; ++m) {
        engineRule.actions[m].enabled = rule.actions[m].enabled;
        // entry is left as the Rule's default when the parameter is empty.
        if (!rule.actions[m].parameter.empty())
            engineRule.actions[m].entry = rule.actions[m].parameter;
    }
    return engineRule;
}

}  // namespace orv::rules
