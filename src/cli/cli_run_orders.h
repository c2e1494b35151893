// The send/receive run of the command line: the receive or send orders of every account (or
// one), run hidden over real connections, one summary line per order.
#pragma once

#include "cli/cli_command.h"
#include "sendreceive/orders.h"

namespace orv::cli {

// Runs the orders of the kind for all accounts, or for the account named by args[0] (its key
// or its name). Progress goes to stderr when it is a terminal; a failed order makes the
// command fail.
void RunAccountOrders(sendreceive::OrderKind kind, const Args& args, CliIo& io);

}  // namespace orv::cli
