// send: sends the messages queued in the Outbox, as a send/receive run without a window.
#include "cli/cli_run_orders.h"
#include "cli/commands.h"

namespace orv::cli {

namespace {

// The whole of send lives in RunAccountOrders; only the order kind is chosen here. The ACCOUNT
// argument, progress output and exit status the help describes all come from there.
void RunSend(const Args& args, CliIo& io) {
    RunAccountOrders(sendreceive::OrderKind::Send, args, io);
}

}  // namespace

const Command& SendCommand() {
    // A function-local static, so the reference AllCommands takes the address of outlives every
    // call.
    static const Command command{
        "send", "the mail queued in the Outbox, sent",
        "Usage: orvmail-cli send [ACCOUNT]\n"
        "\n"
        "Sends the messages queued in the Outbox (for example by \"compose --queue\") through\n"
        "the SMTP server of their account, for every account or the one ACCOUNT names (its\n"
        "key or its name). Sent messages move to Sent; refused ones stay queued. Progress\n"
        "goes to stderr when it is a terminal; one line per account goes to stdout. A server\n"
        "that does not answer for 60 seconds ends the run. The exit status is 1 when an\n"
        "account failed or its server refused a message.\n",
        RunSend};
    return command;
}

}  // namespace orv::cli
