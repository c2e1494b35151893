// attachments: the attachments of one message listed, and saved into a directory.
#pragma once

#include "cli/cli_command.h"

namespace orv::cli {

const Command& AttachmentsCommand();

}  // namespace orv::cli
