// check: whether the index of a folder fits its data file.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "store/folder_check.h"

namespace orv::cli {

namespace {

// Prints every damage line first, then every note, each prefixed with the base name. Only damage
// makes the command fail.
void RunCheck(const Args& args, CliIo& io) {
    if (args.size() != 1) throw UsageError("check takes one FOLDER");
    const std::string base = ExistingFolder(args[0]);
    const FolderCheck check = CheckFolder(base);
    for (const std::string& problem : check.damage) io.out << base << ": " << problem << "\n";
    for (const std::string& note : check.notes) io.out << base << ": " << note << "\n";
    // Notes alone, such as index entries whose bytes never reached the data file, still count as
    // no damage.
    if (check.damage.empty()) {
        io.out << base << ": no damage found\n";
        return;
    }
    // Throwing marks the run as failed, which the help text gives as exit status 1. The message
    // names the repair command that rebuilds the index.
    throw CliError("folder \"" + base + "\" is damaged; \"orvmail-cli repair " + base +
                   "\" rebuilds its index");
}

}  // namespace

const Command& CheckCommand() {
    static const Command command{
        "check", "whether a folder's index fits its data file",
        "Usage: orvmail-cli check FOLDER\n"
        "\n"
        "Compares the index of FOLDER with its data file and prints one line per problem:\n"
        "an index of the wrong size, a header record of the wrong shape, a message that\n"
        "points outside the data file or shares bytes with another. Exits with 1 when it\n"
        "finds one, else prints \"FOLDER: no damage found\" and exits with 0. Messages at\n"
        "the end of the index whose bytes never reached the data file (a save cut short)\n"
        "are mentioned but are no damage: the folder is read without them.\n",
        RunCheck};
    return command;
}

}  // namespace orv::cli
