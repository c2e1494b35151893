/*
 * Gathers each command's single static Command into one list, whose order is the order the help
 * uses; a new command needs its accessor added here.
 */
#include "cli/commands.h"

#include "cli/command_attachments.h"
#include "cli/command_contacts.h"

namespace orv::cli {

std::vector<const Command*> AllCommands() {
    return {&FoldersCommand(),  &ListCommand(),     &ShowCommand(),    &AttachmentsCommand(),
            &HeadersCommand(),  &ImportCommand(),   &ExportCommand(),  &RenderCommand(),
            &CheckCommand(),    &RepairCommand(),   &ComposeCommand(), &RulesCommand(),
            &SearchCommand(),   &AccountsCommand(), &FetchCommand(),   &SendCommand(),
            &CompressCommand(), &BackupCommand(),   &ContactsCommand()};
}

}  // namespace orv::cli
