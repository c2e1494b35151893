// fetch: receives the mail of the accounts, as a send/receive run without a window.
#include "cli/cli_run_orders.h"
#include "cli/commands.h"

namespace orv::cli {

namespace {

// All the work is done by RunAccountOrders with the Receive kind. The arguments, an optional
// ACCOUNT, are passed on unchanged.
void RunFetch(const Args& args, CliIo& io) {
    RunAccountOrders(sendreceive::OrderKind::Receive, args, io);
}

}  // namespace

// Built once as a function-local static; the help text describes the stdout and stderr split.
const Command& FetchCommand() {
    static const Command command{
        "fetch", "new mail fetched from the POP3 servers",
        "Usage: orvmail-cli fetch [ACCOUNT]\n"
        "\n"
        "Fetches the new mail of every account, or of the one ACCOUNT names (its key, such\n"
        "as k0001, or its name), and files it through the filter rules. Messages larger than\n"
        "the set maximum stay on the server. Progress goes to stderr when it is a terminal;\n"
        "one line per account goes to stdout. A server that does not answer for 60 seconds\n"
        "ends the run. The exit status is 1 when an account failed.\n",
        RunFetch};
    return command;
}

}  // namespace orv::cli
