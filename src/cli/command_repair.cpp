// repair: a folder's index rebuilt from its data file.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "store/folder_repair.h"

namespace orv::cli {

namespace {

// Takes exactly one FOLDER. ExistingFolder maps it to a base name or throws, and RepairFolder does
// all the work, so this function only reports the RepairReport it returns.
void RunRepair(const Args& args, CliIo& io) {
    if (args.size() != 1) throw UsageError("repair takes one FOLDER");
    const std::string base = ExistingFolder(args[0]);
    const RepairReport report = RepairFolder(base);
    // An unchanged folder gets one line and none of the counts, which are reported only when the
    // index was rewritten.
    if (!report.changed) {
        io.out << base << ": no damage found; the index is left as it is\n";
        return;
    }
    io.out << base << ": " << report.kept << " record(s) kept, " << report.recovered
           << " message(s) recovered from the data file, " << report.dropped
           << " record(s) left out\n";
    // The stray-byte and kept-index lines are each printed only when there is something to name,
    // so a rebuild without them prints a single line.
    if (report.strayBytes > 0)
        io.out << base << ": " << report.strayBytes
               << " byte(s) of the data file belong to no message\n";
    if (!report.keptIndex.empty())
        io.out << base << ": the old index is kept as " << report.keptIndex << "\n";
}

}  // namespace

const Command& RepairCommand() {
    // A function-local static, built on the first call. AllCommands stores its address, which
    // stays valid for the rest of the program.
    static const Command command{
        "repair", "a folder's index rebuilt from its data file",
        "Usage: orvmail-cli repair FOLDER\n"
        "\n"
        "Rebuilds the index of FOLDER from its data file. Records that point at a message\n"
        "inside the data file and share no bytes with another keep their flags (read,\n"
        "deleted); the rest of the data file is searched for messages, which are indexed\n"
        "again as read mail with their subject, sender, recipients and date. The old\n"
        "index is kept as FOLDER.idx.damaged (a number appended when that name is taken).\n"
        "A folder without damage is left as it is.\n",
        RunRepair};
    return command;
}

}  // namespace orv::cli
