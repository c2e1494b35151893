// Filter rules tried on, and applied to, the messages already stored in a folder. Trying
// changes nothing; applying moves the messages the rules send elsewhere and keeps what it
// moved, so that the run can be taken back in one step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rules/rule_engine.h"

namespace orv::rules {

// A stored message a rule matched, and what the rules would do with it.
struct FolderMatch {
    int number = 0;  // the message's record number in its folder
    std::string from;
    std::string subject;
    std::string destination;
    std::string explanation;  // RulePlan::Explain()
};

// The messages of the folder (its base name, "Inbox-Work") that the rules match, in folder
// order, with nothing changed. A stored message keeps no account key, so the account
// condition tests the account its recipients belong to.
std::vector<FolderMatch> MatchStoredMessages(const RuleSet& rules, const std::string& folder);

// Called with the number of messages looked at so far and the folder's message count.
using RunProgress = std::function<void(int done, int total)>;

// One move a run made: the message now in `to` under `numberThere`, which came from `from`.
struct RuleMove {
    std::string from;
    std::string to;
    int numberThere = 0;
};

struct FolderRunResult {
    std::vector<RuleMove> moves;
    std::vector<std::string> errors;  // one text per message that could not be moved
};

// Applies the rules to every message of the folder and moves each one the rules send to
// another folder (a delete sends it to the Trash). Forwards, replies and sounds are not
// carried out again: they belong to receiving. A rule marking a message read marks the
// moved copy read.
FolderRunResult ApplyRulesToFolder(const RuleSet& rules, const std::string& folder,
                                   const RunProgress& progress = {});

// Moves the messages of a run back to the folders they came from, last move first. Returns
// one text per message that could not be moved back.
std::vector<std::string> UndoRuleMoves(const std::vector<RuleMove>& moves);

}  // namespace orv::rules
