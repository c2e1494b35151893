/*
 * Tries and applies rules on stored messages. PlanStoredMessage reads each message's source and
 * headers, takes the account from its To address and plans with the folder itself as the default.
 * A message no rule moves therefore keeps the folder as its destination. MatchStoredMessages only
 * reports plans; ApplyRulesToFolder moves messages whose destination differs and records each move
 * for UndoRuleMoves.
 */
#include "rules/rule_folder_run.h"

#include "core/accounts/account_lookup.h"
#include "core/helpers.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_store.h"

namespace orv::rules {

namespace {

struct StoredPlan {
    RulePlan plan;
    MailMessage headers;
};

StoredPlan PlanStoredMessage(const RuleSet& rules, const std::string& folder,
                             const ListedMessage& listed) {
    const std::string mail = ReadMessageSource(folder, listed.number, listed.record);
    StoredPlan stored{{}, GetMailHeaders(mail)};
    const std::string account = GetAccountByAddress(stored.headers.To);
    stored.plan = PlanRules(rules, RuleMessage(stored.headers, mail, account), folder);
    return stored;
}

}  // namespace

std::vector<FolderMatch> MatchStoredMessages(const RuleSet& rules, const std::string& folder) {
    std::vector<FolderMatch> matches;
    for (const ListedMessage& listed : ReadFolder(folder).messages) {
        const StoredPlan stored = PlanStoredMessage(rules, folder, listed);
        // A matched rule whose moves were all ignored still lists the message.
        if (stored.plan.matchedRules.empty()) continue;
        matches.push_back({listed.number, stored.headers.From, stored.headers.Subject,
                           stored.plan.destination, stored.plan.Explain()});
    }
    return matches;
}

FolderRunResult ApplyRulesToFolder(const RuleSet& rules, const std::string& folder,
                                   const RunProgress& progress) {
    FolderRunResult result;
    const FolderListing listing = ReadFolder(folder);
    const int total = listing.live();
    int done = 0;
    for (const ListedMessage& listed : listing.messages) {
        const RulePlan plan = PlanStoredMessage(rules, folder, listed).plan;
        // Case is ignored, so a plan naming "inbox" leaves an Inbox message in place.
        if (!EqualsNoCase(plan.destination, folder)) {
            const std::string error = CopyMsg(listed.number, folder, plan.destination);
            if (error.empty())
                result.moves.push_back(
                    {folder, plan.destination, NextRecordNumber(IndexPath(plan.destination)) - 1});
            else
                result.errors.push_back(error);
        }
        // Progress counts every listed message, moved or not.
        if (progress) progress(++done, total);
    }
    return result;
}

std::vector<std::string> UndoRuleMoves(const std::vector<RuleMove>& moves) {
    std::vector<std::string> errors;
    // Moves are undone last move first; a failure is collected and the rest still run.
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        const std::string error = CopyMsg(move->numberThere, move->to, move->from);
        if (!error.empty()) errors.push_back(error);
    }
    return errors;
}

}  // namespace orv::rules
