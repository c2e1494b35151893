/*
 * Reads the rule list from the current user's registry. Load takes the rule count and the ordered
 * names from the list key, then matches each name case-insensitively to a rule sub-key through
 * RuleKeysByName. It reads that key with LoadRule, and add keeps a rule only if none of its
 * patterns reports a problem.
 */
#include "rules/rule_set.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/helpers.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/text_codec.h"

namespace orv::rules {

namespace {

constexpr char kRuleKeyPrefix = 'k';
constexpr std::size_t kRuleKeyDigits = 4;

// Returns def whenever the query does not succeed, so a rule without RuleAnd is an all-rule and an
// action without Entry gets "0".
std::string ValueOr(const std::string& keyPath, const std::string& name, const std::string& def) {
    std::string value;
    return QueryValueEx(RegKey{RegRoot::CurrentUser, keyPath}, name, value) == regresult::Success
               ? value
               : def;
}

bool IsSet(const std::string& value) {
    return Val(value) != 0;
}

// Lower-cased rule name -> the rule key with the lowest number that carries it.
std::map<std::string, std::string> RuleKeysByName() {
    std::map<std::string, std::string> keys;
    const auto subKeys = RegGetSubKeys(RegRoot::CurrentUser, RuleListKeyPath());
    if (!subKeys) return keys;
    std::vector<std::pair<int, std::string>> numbered;
    for (const std::string& name : *subKeys) {
        if (auto number = RuleKeyNumber(name)) numbered.emplace_back(*number, RuleKeyName(*number));
    }
    // Sorting by number, plus emplace keeping the first insertion, makes the lowest key win a
    // shared name: "k0007" and "k0002" both named Spam map "spam" to "k0002". Keys are rebuilt
    // with RuleKeyName, so "K0002" is stored as "k0002".
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [number, key] : numbered) {
        const std::string name = QueryValue(RuleListKeyPath() + "\\" + key, "");
        keys.emplace(LowerCaseUtf8(name), key);
    }
    return keys;
}

RuleCondition LoadCondition(const std::string& path, int n) {
    const std::string prefix = "Cond" + std::to_string(n);
    RuleCondition condition;
    condition.enabled = IsSet(QueryValue(path, prefix + "Enabled"));
    condition.linkAnd = IsSet(QueryValue(path, prefix + "LinkAnd"));
    // Patterns are read only for enabled text conditions, so a disabled condition's pattern never
    // gets a rule skipped in add.
    if (condition.enabled && n != kAttachmentCondition) {
        for (const std::string& entry : SplitEntries(QueryValue(path, prefix + "Entry")))
            condition.patterns.emplace_back(entry);
    }
    return condition;
}

}  // namespace

std::string RuleListKeyPath() {
    return SettingsKeyPath(kProgramSettings, setting::kFilterRules.name);
}

std::string RuleKeyName(int number) {
    const std::string digits = std::to_string(number);
    // Pads to four digits: 42 gives "k0042"; a number of five digits or more gets no padding.
    const std::size_t padding = kRuleKeyDigits - std::min(kRuleKeyDigits, digits.size());
    return kRuleKeyPrefix + std::string(padding, '0') + digits;
}

std::optional<int> RuleKeyNumber(const std::string& name) {
    // Accepts only a "k" in either case followed by four decimal digits, so stoi below cannot fail
    // or overflow.
    if (name.size() != kRuleKeyDigits + 1 ||
        !StartsWithNoCase(name, std::string(1, kRuleKeyPrefix)))
        return std::nullopt;
    const std::string digits = name.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int number = std::stoi(digits);
    if (number > kHighestRuleKey) return std::nullopt;
    return number;
}

std::vector<std::string> SplitEntries(const std::string& entries) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < entries.size()) {
        // find gives npos when no TAB is left, and clamping it to size takes the last piece up to
        // the end. Traces: "a\t\tb" gives "a", "", "b"; "a\t" gives "a"; "" gives nothing.
        const std::size_t tab = std::min(entries.find('\t', start), entries.size());
        pieces.push_back(entries.substr(start, tab - start));
        start = tab + 1;
    }
    return pieces;
}

Rule RuleSet::LoadRule(const std::string& key) {
    const std::string path = RuleListKeyPath() + "\\" + key;
    Rule rule;
    rule.key = key;
    rule.name = QueryValue(path, "");
    rule.ruleAnd = IsSet(ValueOr(path, "RuleAnd", "1"));
    for (int n = 0; n < kConditionCount; ++n) rule.conditions[n] = LoadCondition(path, n);
    for (int m = 0; m < kActionCount; ++m) {
        const std::string prefix = "Order" + std::to_string(m);
        rule.actions[m].enabled = IsSet(QueryValue(path, prefix + "Enabled"));
        rule.actions[m].entry = ValueOr(path, prefix + "Entry", "0");
    }
    return rule;
}

RuleSet RuleSet::Load() {
    RuleSet set;
    const long count = ValLong(QueryValue(RuleListKeyPath(), ""));
    // A count of zero or less yields an empty set.
    if (count <= 0) return set;
    const auto keys = RuleKeysByName();
    for (long j = 0; j < count; ++j) {
        const std::string name = QueryValue(RuleListKeyPath(), std::to_string(j));
        const auto found = keys.find(LowerCaseUtf8(name));
        // Names without a rule key are dropped without a problem text.
        if (found != keys.end()) set.add(LoadRule(found->second));
    }
    return set;
}

// A rule with an unusable pattern would decide wrongly (a negated one would even match every
// message), so it is not applied at all.
void RuleSet::add(Rule rule) {
    for (const RuleCondition& condition : rule.conditions) {
        for (const Pattern& pattern : condition.patterns) {
            // The first refused pattern skips the whole rule and adds one problem text.
            if (pattern.problem().empty()) continue;
            problems_.push_back("Filter rule \"" + rule.name +
                                "\" is skipped: " + pattern.problem());
            return;
        }
    }
    rules_.push_back(std::move(rule));
}

}  // namespace orv::rules
