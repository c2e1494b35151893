// list: the live messages of a folder, one line each.
#include <charconv>
#include <string>

#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/standard_folders.h"

namespace orv::cli {

namespace {

// One line of the listing appended to out.
void AppendLine(std::string& out, const ListedRow& row, bool recipients) {
    char number[16];
    const auto end = std::to_chars(number, number + sizeof number, row.number).ptr;
    out.append(number, end);
    out += '\t';
    out += row.record.read() ? 'R' : 'U';
    out += '\t';
    out += row.record.attachment() ? 'A' : '-';
    out += '\t';
    out += row.date;
    out += '\t';
    out += recipients ? row.to : row.from;
    out += '\t';
    out += row.subject;
    out += '\n';
}

void RunList(const Args& args, CliIo& io) {
    if (args.size() != 1) throw UsageError("list takes one FOLDER");
    const std::string base = ExistingFolder(args[0]);
    const bool recipients = ListShowsRecipients(base);
    // The whole listing is made first and written at once: a damaged folder lists nothing.
    std::string out;
    // A line is mostly shorter than a quarter of its record.
    out.reserve(static_cast<std::size_t>(FileSizeOrZero(IndexPath(base)) / 4));
    VisitFolder(base, recipients ? AddressColumns::To : AddressColumns::From,
                [&](const ListedRow& row) { AppendLine(out, row, recipients); });
    io.out.write(out.data(), static_cast<std::streamsize>(out.size()));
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
