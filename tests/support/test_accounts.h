// Accounts and queued mail for the tests of the send/receive run and its windows.
#pragma once

#include <string>

#include "core/accounts/accounts.h"

namespace orv::test {

// Writes an account as the account window stores it, with servers named after it
// ("pop." + name + ".test" on port 110, "smtp." + name + ".test" on port 25, user "bob",
// password "pw", address "bob@" + name + ".test"), included in a plain run and deleting
// fetched mail; returns it.
Account MakeAccount(const std::string& key, const std::string& name);

// Queues a message in the Outbox with the given XUnsent mark, as composing does; its number.
// Throws when the store refuses it.
int QueueInOutbox(const std::string& xUnsent);

}  // namespace orv::test
