// The FOLDER and N arguments of the commands: which folder files and which message record
// they name. Each check fails with a clear CliError.
#pragma once

#include <string>

#include "store/save_mail.h"

namespace orv::cli {

// The base name of the folder a FOLDER argument names ("Inbox/Work" and "Inbox-Work" alike).
// Throws when the folder does not exist: a standard folder always exists, any other
// folder when its index does.
std::string ExistingFolder(const std::string& argument);

struct StoredMessage {
    int number = 0;
    SaveMail record;
};

// The live message number N of the folder. Throws for a text that is no number, a number
// outside the folder and a deleted message.
StoredMessage ExistingMessage(const std::string& base, const std::string& argument);

}  // namespace orv::cli
