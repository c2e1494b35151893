// import: message files stored in a folder as received, unread mail.
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/message_file.h"
#include "cli/received_headers.h"
#include "store/message_batch.h"

namespace orv::cli {

namespace {

void RunImport(const Args& args, CliIo& io) {
    if (args.size() < 2) throw UsageError("import takes FOLDER and at least one FILE");
    const std::string base = ExistingFolder(args[0]);
    // Every file is read before the first is stored, so a bad name stores nothing.
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 1; i < args.size(); ++i)
        files.emplace_back(args[i], ReadMessageFile(args[i]));
    // One flush for all of them: a crash before the commit loses them all, never a part of
    // one. A file that cannot be stored stops the import; the files before it are kept.
    MessageBatch batch;
    for (const auto& [path, source] : files) {
        MailMessage headers = ReceivedHeaders(source, Now());
        const std::string error = batch.add(headers, source, base);
        if (error.empty()) continue;
        const std::string committed = batch.commit();
        throw CliError("\"" + path + "\": " + error + (committed.empty() ? "" : "; " + committed));
    }
    if (const std::string error = batch.commit(); !error.empty()) throw CliError(error);
    io.out << "Imported " << files.size() << " message(s) into " << base << "\n";
}

}  // namespace

const Command& ImportCommand() {
    static const Command command{
        "import", "message files as received mail",
        "Usage: orvmail-cli import FOLDER FILE...\n"
        "\n"
        "Stores each FILE (an RFC 822 message, for example an .eml file) in FOLDER as a\n"
        "newly received, unread message: received now, its date taken from its Date header\n"
        "in local time, its attachment flag from its content type. Bare LF line ends are\n"
        "stored as CR LF. Nothing is stored when a FILE cannot be read.\n",
        RunImport};
    return command;
}

}  // namespace orv::cli
