// show: the stored source of one message, byte for byte.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "store/folder_files.h"

namespace orv::cli {

namespace {

// Both checks come first. ExistingMessage rejects a non-number, a number outside the folder or a
// deleted record, so only a live message's source is written.
void RunShow(const Args& args, CliIo& io) {
    if (args.size() != 2) throw UsageError("show takes FOLDER and N");
    const std::string base = ExistingFolder(args[0]);
    const StoredMessage message = ExistingMessage(base, args[1]);
    // The source is written as ReadMessageSource returns it, with nothing added here, so its CR LF
    // line ends reach the output.
    io.out << ReadMessageSource(base, message.number, message.record);
}

}  // namespace

const Command& ShowCommand() {
    static const Command command{
        "show", "the source of a message",
        "Usage: orvmail-cli show FOLDER N\n"
        "\n"
        "Writes the source of message N of FOLDER (the number \"list\" prints) exactly as\n"
        "stored: headers, empty line and body with CR LF line ends.\n",
        RunShow};
    return command;
}

}  // namespace orv::cli
