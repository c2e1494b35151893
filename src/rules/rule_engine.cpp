/*
 * Plans what the rules do with one message before doing any of it. PlanRules walks the rules in
 * list order, and ConditionsHold combines the per-condition results of EvaluateCondition.
 * PlanActions then records each enabled action into one shared RulePlan, whose destination later
 * rules may overwrite. RuleMessage caches each condition's decoded text for the whole run, and
 * UseRules carries out forwards, replies and sounds and returns the destination.
 */
#include "rules/rule_engine.h"

#include <algorithm>
#include <filesystem>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "message/header_reader.h"
#include "rules/body_text.h"

namespace orv::rules {

namespace {

const std::array<std::string, kConditionCount> kConditionTexts = {
    "If sender (From) contains ",       "If subject contains ",
    "If mail body contains ",           "If mail headers contain ",
    "If recipient line (To) contains ", "If CC line contains ",
    "If the mail is sent to account ",  "If mail has an attachment",
};

const std::array<std::string, kActionCount> kActionTexts = {
    "move mail to folder ",
    "delete mail",
    "forward mail to ",
    "reply mail with file ",
    "mark mail read",
    "play sound file ",
    "do not use other filtering rules",
};

bool HasParameter(int m) {
    return m == kMoveAction || m == kForwardAction || m == kReplyAction || m == kPlaySoundAction;
}

// The folder base name a move names: the path with "\" replaced by "-".
std::string MoveFolderName(const std::string& entry) {
    return ReplaceChars(entry, "\\", "-");
}

// A folder exists when its .idx file does; the error_code overload turns a failed lookup into
// false rather than an exception.
bool FolderExists(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::exists(DataPath(name + ".idx"), ignored);
}

// A disabled condition yields true in an all-rule and false in an any-rule, so it never decides.
// The first failing condition ends an all-rule and the first holding one ends an any-rule; falling
// off the end returns all. Thus an any-rule records only its deciding condition, and an all-rule
// with nothing enabled matches every message with no conditions listed.
bool ConditionsHold(const Rule& rule, const RuleMessage& message, MatchedRule& matched) {
    const bool all = rule.ruleAnd;
    for (int n = 0; n < kConditionCount; ++n) {
        const ConditionResult result = EvaluateCondition(rule, n, message, all);
        if (result.applies && rule.conditions[n].enabled) {
            matched.conditions.push_back(n);
            matched.decidingEntries.push_back(result.decidingEntry);
        }
        if (all && !result.applies) return false;
        if (!all && result.applies) return true;
    }
    return all;
}

// Ignored moves are still recorded for Explain. Once the destination is the Trash, whether from an
// earlier delete or as the default path, no move leaves it. Otherwise a move to an existing folder
// overwrites any earlier rule's choice. Example: "Inbox\Work" needs Inbox-Work.idx.
PlannedAction PlanMove(const std::string& entry, RulePlan& plan) {
    PlannedAction action{kMoveAction, entry, false, kActionTexts[kMoveAction] + entry};
    const std::string name = MoveFolderName(entry);
    if (EqualsNoCase(plan.destination, FolderKey(StandardFolder::Trash))) {
        action.description += " (ignored: the mail is deleted)";
    } else if (!FolderExists(name)) {
        action.description += " (ignored: the folder \"" + name + "\" does not exist)";
    } else {
        plan.destination = name;
        action.effective = true;
    }
    return action;
}

// A delete overrides even the same rule's move, since action 0 is planned first. Forward, reply,
// sound and stop change nothing here.
PlannedAction PlanAction(int m, const std::string& entry, RulePlan& plan) {
    if (m == kMoveAction) return PlanMove(entry, plan);
    if (m == kDeleteAction) plan.destination = FolderKey(StandardFolder::Trash);
    if (m == kMarkReadAction) plan.markRead = true;
    return {m, entry, true, kActionTexts[m] + (HasParameter(m) ? entry : "")};
}

// Runs the actions of a matched rule in their fixed order; true when the rule stops the run.
bool PlanActions(const Rule& rule, RulePlan& plan, MatchedRule& matched) {
    for (int m = 0; m < kActionCount; ++m) {
        if (rule.actions[m].enabled)
            matched.actions.push_back(PlanAction(m, rule.actions[m].entry, plan));
    }
    return rule.actions[kStopAction].enabled;
}

// Every matched rule's forwards, replies and sounds run, not just the last rule's.
void CarryOut(const RulePlan& plan, const RuleMessage& message, OutgoingRuleActions& outgoing) {
    for (const MatchedRule& rule : plan.matchedRules) {
        for (const PlannedAction& action : rule.actions) {
            if (action.number == kForwardAction) outgoing.ForwardMail(message, action.entry);
            if (action.number == kReplyAction) outgoing.ReplyWithFile(message, action.entry);
            if (action.number == kPlaySoundAction) desktop().PlaySoundFile(action.entry);
        }
    }
}

}  // namespace

// The arguments are held by reference and must outlive the message and every run using it.
RuleMessage::RuleMessage(const MailMessage& headers, const std::string& mail,
                         const std::string& account)
    : headers_(headers), mail_(mail), account_(account) {}

std::string RuleMessage::TestedText(int n) const {
    // HeaderLength is clamped into [0, source size]: -1 tests no header text, and 500 on a
    // 300-byte source tests all 300 bytes.
    const std::size_t headerLength =
        std::min(mail_.size(), static_cast<std::size_t>(std::max(headers_.HeaderLength, 0)));
    switch (n) {
        case kFromCondition:
            return headers_.From;
        case kSubjectCondition:
            return headers_.Subject;
        case kBodyCondition:
            return DecodedBodyText(headers_, mail_);
        case kHeadersCondition:
            return DecodeEncodedWords(std::string_view(mail_).substr(0, headerLength));
        case kToCondition:
            return headers_.To;
        case kCcCondition:
            return headers_.CC;
        case kAccountCondition:
            return account_;
        default:
            return "";
    }
}

// Filled on first request, so the body is decoded once however many rules test it.
const MatchText& RuleMessage::PreparedText(int n) const {
    auto& prepared = prepared_[static_cast<std::size_t>(n)];
    if (!prepared) prepared.emplace(TestedText(n));
    return *prepared;
}

ConditionResult EvaluateCondition(const Rule& rule, int n, const RuleMessage& message,
                                  bool ruleLinkAnd) {
    const RuleCondition& condition = rule.conditions[static_cast<std::size_t>(n)];
    if (!condition.enabled) return {ruleLinkAnd, ""};
    if (n == kAttachmentCondition) return {message.headers().Attachment != 0, ""};
    // With no patterns the condition returns its own link. Otherwise the deciding entry is the
    // first pattern that settles it, or else the last one tried: every-pattern "a", "b" with both
    // matching gives true with "b".
    const bool each = condition.linkAnd;
    ConditionResult result{each, ""};
    for (const Pattern& pattern : condition.patterns) {
        const bool match = pattern.Matches(message.PreparedText(n));
        result.decidingEntry = pattern.entry();
        if (each && !match) return {false, pattern.entry()};
        if (!each && match) return {true, pattern.entry()};
    }
    return result;
}

bool ConditionApplies(const MailMessage& mailHeaders, const std::string& mail,
                      const std::string& account, int conditionNumber, const Rule& rule,
                      bool ruleLinkAnd) {
    const RuleMessage message(mailHeaders, mail, account);
    return EvaluateCondition(rule, conditionNumber, message, ruleLinkAnd).applies;
}

RulePlan PlanRules(const RuleSet& rules, const RuleMessage& message,
                   const std::string& defaultPath) {
    // A stopping rule is recorded before the loop ends; with no move or delete, defaultPath is
    // returned.
    RulePlan plan;
    plan.destination = defaultPath;
    for (const Rule& rule : rules.rules()) {
        MatchedRule matched{rule.name, rule.key, {}, {}, {}};
        if (!ConditionsHold(rule, message, matched)) continue;
        const bool stop = PlanActions(rule, plan, matched);
        plan.matchedRules.push_back(std::move(matched));
        if (stop) break;
    }
    return plan;
}

std::string RulePlan::Explain() const {
    std::string text;
    if (matchedRules.empty()) text += "No rule matched.\n";
    for (const MatchedRule& rule : matchedRules) {
        text += "Rule \"" + rule.name + "\" (" + rule.key + ") matched";
        text += rule.conditions.empty() ? " (no condition is used):\n" : ":\n";
        for (std::size_t i = 0; i < rule.conditions.size(); ++i) {
            const int n = rule.conditions[i];
            std::string line = "  " + kConditionTexts[n];
            // ConditionsHold fills conditions and decidingEntries in pairs, so index i exists in
            // both.
            if (n != kAttachmentCondition && !rule.decidingEntries[i].empty())
                line += "\"" + rule.decidingEntries[i] + "\"";
            text += line + "\n";
        }
        for (const PlannedAction& action : rule.actions)
            text += "  -> " + action.description + "\n";
    }
    return text + "Destination: " + destination + "\n";
}

std::string UseRules(const RuleSet& rules, MailMessage& mailHeaders, const std::string& mail,
                     const std::string& account, const std::string& defaultPath,
                     OutgoingRuleActions* outgoing) {
    const RuleMessage message(mailHeaders, mail, account);
    const RulePlan plan = PlanRules(rules, message, defaultPath);
    // Without a handler, forwards and replies go to the do-nothing base class; sounds still play.
    OutgoingRuleActions notYetComposed;
    CarryOut(plan, message, outgoing ? *outgoing : notYetComposed);
    // Read is set only after the outgoing actions have seen the headers.
    if (plan.markRead) mailHeaders.Read = 1;
    return plan.destination;
}

const std::string& ConditionText(int n) {
    return kConditionTexts[static_cast<std::size_t>(n)];
}

const std::string& ActionText(int m) {
    return kActionTexts[static_cast<std::size_t>(m)];
}

}  // namespace orv::rules
