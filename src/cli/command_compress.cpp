// compress: a folder's files written anew without its deleted messages.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "store/folder_compression.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"

namespace orv::cli {

namespace {

// RecoverCompression finishes or undoes an earlier compression that was cut short. Running it
// first means the counts below come from a finished state.
void RunCompress(const Args& args, CliIo& io) {
    if (args.size() != 1) throw UsageError("compress takes one FOLDER");
    const std::string base = ExistingFolder(args[0]);
    RecoverCompression(base);
    // The counts are taken before compressing, because the report is about what was removed.
    // Example: 10 records with 7 live report 7 kept and 3 deleted.
    const FolderListing before = RecountFolder(base);
    if (before.unused() == 0) {
        io.out << base << ": There is no need to compress the folder (no unused size).\n";
        return;
    }
    // With a Receiving outcome nothing is reported as compressed; the command fails instead.
    if (CompressFolderFiles(base) == CompressOutcome::Receiving)
        throw CliError(base + ": the folder is receiving mail");
    // The previous files stay under the old-index and old-data extensions, replacing those of an
    // earlier compression.
    io.out << base << ": compressed; " << before.live() << " message(s) kept, "
           << before.records - before.live() << " deleted message(s) and " << before.unused()
           << " byte(s) removed\n"
           << base << ": the previous files are kept as " << base << kOldIndexExtension << " and "
           << base << kOldDataExtension << "\n";
}

}  // namespace

const Command& CompressCommand() {
    static const Command command{
        "compress", "a folder's files rewritten without its deleted messages",
        "Usage: orvmail-cli compress FOLDER\n"
        "\n"
        "Writes the index and the data file of FOLDER anew without the deleted messages; the\n"
        "remaining messages keep their order and get new numbers. The previous files are kept\n"
        "as FOLDER.ibk (index) and FOLDER.bak (data), replacing those of an earlier\n"
        "compression. A folder without unused bytes is left as it is. A compression cut short\n"
        "(a crash, a kill) is finished or undone the next time the folder is compressed or the\n"
        "program starts.\n",
        RunCompress};
    return command;
}

}  // namespace orv::cli
