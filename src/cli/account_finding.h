// accounts add --find: the account's servers found from its address, each step written out,
// and taken only when the user confirms (at the terminal, or beforehand with --yes).
#pragma once

#include "cli/cli_command.h"
#include "core/accounts/accounts.h"

namespace orv::cli {

struct FindChoice {
    bool allowPlain = false;  // settings without TLS or STARTTLS may be offered
    bool confirmed = false;   // --yes: the settings found are taken without a question
};

// Fills the account's POP3 and SMTP servers, their security and the user names from what is
// found for its mail address; a user name already set stays. Throws CliError when nothing is
// found or the user declines.
void FindAccountSettings(Account& account, const FindChoice& choice, CliIo& io);

}  // namespace orv::cli
