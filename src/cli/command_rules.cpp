// rules: what the filter rules would do with a stored message.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "core/accounts/account_lookup.h"
#include "message/mail_headers.h"
#include "rules/rule_engine.h"
#include "store/folder_files.h"

namespace orv::cli {

namespace {

// The account a stored message was fetched for is not kept, so the account condition tests
// the account its recipients belong to.
void RunRulesTest(const Args& args, CliIo& io) {
    if (args.size() != 2) throw UsageError("rules test takes FOLDER and N");
    const std::string base = ExistingFolder(args[0]);
    const StoredMessage stored = ExistingMessage(base, args[1]);
    const std::string mail = ReadMessageSource(base, stored.number, stored.record);
    const MailMessage headers = GetMailHeaders(mail);
    const std::string account = GetAccountByAddress(headers.To);
    const rules::RuleSet ruleSet = rules::RuleSet::Load();
    const rules::RuleMessage message(headers, mail, account);
    for (const std::string& problem : ruleSet.problems()) io.err << problem << "\n";
    io.out << rules::PlanRules(ruleSet, message).Explain();
}

void RunRules(const Args& args, CliIo& io) {
    if (args.empty() || args[0] != "test") throw UsageError("rules takes test FOLDER N");
    RunRulesTest(Args(args.begin() + 1, args.end()), io);
}

}  // namespace

const Command& RulesCommand() {
    static const Command command{
        "rules", "what the filter rules do with a message",
        "Usage: orvmail-cli rules test FOLDER N\n"
        "\n"
        "Applies the filter rules to message N of FOLDER without changing anything and\n"
        "writes which rules match, the conditions that decided and the actions they take,\n"
        "then the folder the message would go to.\n",
        RunRules};
    return command;
}

}  // namespace orv::cli
