// list: the live messages of a folder, one line each.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "store/folder_reader.h"
#include "store/standard_folders.h"

namespace orv::cli {

namespace {

void RunList(const Args& args, CliIo& io) {
    if (args.size() != 1) throw UsageError("list takes one FOLDER");
    const std::string base = ExistingFolder(args[0]);
    const bool recipients = ListShowsRecipients(base);
    for (const ListedMessage& m : ReadFolder(base).messages) {
        io.out << m.number << '\t' << (m.record.read() ? 'R' : 'U') << '\t'
               << (m.record.attachment() ? 'A' : '-') << '\t' << m.date << '\t'
               << (recipients ? m.to : m.from) << '\t' << m.subject << '\n';
    }
}

}  // namespace

const Command& ListCommand() {
    static const Command command{
        "list", "the messages of a folder",
        "Usage: orvmail-cli list FOLDER\n"
        "\n"
        "Prints one line per message of FOLDER, in the order they were stored, with these\n"
        "tab-separated columns: message number, R (read) or U (unread), A (attachments) or\n"
        "-, date, sender (recipient in Sent and Outbox), subject.\n",
        RunList};
    return command;
}

}  // namespace orv::cli
