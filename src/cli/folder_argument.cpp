#include "cli/folder_argument.h"

#include <algorithm>
#include <charconv>

#include "cli/cli_command.h"
#include "store/folder_compression.h"
#include "store/folder_files.h"
#include "store/standard_folders.h"

namespace orv::cli {

std::string ExistingFolder(const std::string& argument) {
    std::string base = argument;
    std::replace(base.begin(), base.end(), '/', '-');
    // A compression cut short (a killed program) is finished or undone before the folder is
    // read, so the command never sees the files half swapped.
    if (!base.empty()) RecoverCompression(base);
    if (base.empty() || (!StandardFolderOf(base) && !FileExists(IndexPath(base))))
        throw CliError("there is no folder \"" + argument + "\"");
    return base;
}

StoredMessage ExistingMessage(const std::string& base, const std::string& argument) {
    StoredMessage message;
    const char* end = argument.data() + argument.size();
    auto [rest, ec] = std::from_chars(argument.data(), end, message.number);
    if (ec != std::errc() || rest != end)
        throw CliError("\"" + argument + "\" is not a message number");
    if (message.number < kFirstMessageNumber ||
        !ReadRecord(IndexPath(base), message.number, message.record))
        throw CliError("folder \"" + base + "\" has no message " + argument);
    if (message.record.deleted())
        throw CliError("message " + argument + " of folder \"" + base + "\" is deleted");
    return message;
}

}  // namespace orv::cli
