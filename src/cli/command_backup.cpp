// backup: all mail, the address books and the settings, or one folder, copied into a directory.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "store/mail_backup.h"

namespace orv::cli {

namespace {

// Takes DIR and an optional FOLDER. The two-argument form returns early, so only a lone DIR
// reaches the full backup of mail, address books and settings.
void RunBackup(const Args& args, CliIo& io) {
    if (args.empty() || args.size() > 2)
        throw UsageError("backup takes DIR and an optional FOLDER");
    const std::string& directory = args[0];
    if (args.size() == 2) {
        // ExistingFolder turns the argument into the folder's base name. That base is what gets
        // copied and what the messages name.
        const std::string base = ExistingFolder(args[1]);
        // Overwrite::Always replaces files of the same name already in DIR. A false return becomes
        // a CliError, so the success line is printed only after the copy went through.
        if (!BackUpFolderTo(base, directory, Overwrite::Always))
            throw CliError("could not back up " + base + " to " + directory);
        io.out << base << ": backed up to " << directory << "\n";
        return;
    }
    if (!BackUpOrvMail(directory, {}, Overwrite::Always))
        throw CliError("could not back up to " + directory);
    io.out << "all mail, address books and settings backed up to " << directory << "\n";
}

}  // namespace

// Built once as a function-local static, so every call returns the same Command object.
const Command& BackupCommand() {
    static const Command command{
        "backup", "all mail and settings, or one folder, copied into a directory",
        "Usage: orvmail-cli backup DIR [FOLDER]\n"
        "\n"
        "Without FOLDER: copies the index and data file of every folder and every address\n"
        "book into DIR (created when missing), writes the settings as DIR/settings.reg in the\n"
        "registry editor's format, and DIR/!readme.txt on how to restore them. As the\n"
        "program's \"backup:DIR\" command does.\n"
        "With FOLDER: copies only that folder's files (not its sub-folders) into DIR.\n"
        "Files of the same name in DIR are replaced.\n",
        RunBackup};
    return command;
}

}  // namespace orv::cli
