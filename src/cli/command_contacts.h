// contacts: the address folders listed, and contacts moved in and out as vCard or CSV.
#pragma once

#include "cli/cli_command.h"

namespace orv::cli {

const Command& ContactsCommand();

}  // namespace orv::cli
