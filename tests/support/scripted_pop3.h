// Scripted POP3 conversations for the tests of the send/receive run and its window.
#pragma once

#include <string>
#include <vector>

#include "support/scripted_channel.h"

namespace orv::test {

// The conversation of a mailbox with these messages for user "bob" (password "pw") on a
// server without capabilities or unique ids: each message fetched, then deleted, then QUIT.
std::vector<ScriptRow> Pop3Mailbox(const std::vector<std::string>& messages);

// The conversation of Pop3Mailbox where the user cancels while the first message is on its
// way: the session sends QUIT, and the server answers it.
std::vector<ScriptRow> Pop3CanceledWhileRetrieving(const std::vector<std::string>& messages);

// The POP3 login and logout of SMTP after POP3 for user "bob" (password "pw").
std::vector<ScriptRow> Pop3LogInAndOut();

}  // namespace orv::test
