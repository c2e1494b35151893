// The commands of orvmail-cli, one module each.
#pragma once

#include <vector>

#include "cli/cli_command.h"

namespace orv::cli {

const Command& FoldersCommand();
const Command& ListCommand();
const Command& ShowCommand();
const Command& HeadersCommand();
const Command& ImportCommand();
const Command& ExportCommand();
const Command& RenderCommand();
const Command& CheckCommand();
const Command& RepairCommand();
const Command& ComposeCommand();
const Command& RulesCommand();
const Command& SearchCommand();
const Command& AccountsCommand();
const Command& FetchCommand();
const Command& SendCommand();
const Command& CompressCommand();
const Command& BackupCommand();

// All commands in the order the help lists them.
std::vector<const Command*> AllCommands();

}  // namespace orv::cli
