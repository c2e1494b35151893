#include "cli/commands.h"

namespace orv::cli {

std::vector<const Command*> AllCommands() {
    return {&FoldersCommand(), &ListCommand(),    &ShowCommand(),   &HeadersCommand(),
            &ImportCommand(),  &ExportCommand(),  &RenderCommand(), &CheckCommand(),
            &RepairCommand(),  &ComposeCommand(), &RulesCommand(),  &AccountsCommand(),
            &FetchCommand(),   &SendCommand()};
}

}  // namespace orv::cli
