// Scripted POP3 conversations for the tests of the send/receive run and its window.
#pragma once

#include <string>
#include <vector>

#include "support/scripted_channel.h"

namespace orv::test {

// The conversation of a mailbox with these messages for user "bob" (password "pw") on a
// server without capabilities or unique ids: each message fetched, then deleted, then QUIT.
std::vector<ScriptRow> Pop3Mailbox(const std::vector<std::string>& messages);

}  // namespace orv::test
