// export: the live messages of a folder as .eml files or as one mboxrd file.
#include <cstdio>
#include <filesystem>

#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/mboxrd.h"
#include "core/atomic_file.h"
#include "message/mail_addresses.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"

namespace orv::cli {

namespace {

std::string SourceOf(const std::string& base, const ListedMessage& m) {
    return ReadMessageSource(base, m.number, m.record);
}

// Pads the number to five digits: 2 becomes "00002.eml". The 16-byte buffer also holds longer
// numbers.
std::string EmlName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.eml", number);
    return name;
}

// create_directories reports its errors through ec, and they are ignored. The is_directory check
// afterwards catches both a failed creation and a path that exists but is no directory.
void ExportEml(const std::string& base, const std::string& dir, CliIo& io) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec))
        throw CliError("cannot write into \"" + dir + "\": not a folder");
    const FolderListing listing = ReadFolder(base);
    // Names come from the message numbers, so numbers of deleted messages are simply skipped.
    for (const ListedMessage& m : listing.messages)
        WriteFileAtomically((std::filesystem::path(dir) / EmlName(m.number)).string(),
                            SourceOf(base, m));
    io.out << "Exported " << listing.messages.size() << " message(s) to " << dir << "\n";
}

// The first address of the From header, or empty when it has none.
std::string EnvelopeSender(const std::string& source) {
    const auto addresses = GetMailAdresses(GetMailHeader(source, "From"), true);
    return addresses.empty() ? "" : addresses.front();
}

// The whole mbox is built in memory and written once. Each entry gets its sender from the From
// header and its date from the index's received date.
void ExportMbox(const std::string& base, const std::string& file, CliIo& io) {
    const FolderListing listing = ReadFolder(base);
    std::string mbox;
    for (const ListedMessage& m : listing.messages) {
        const std::string source = SourceOf(base, m);
        mbox += MboxrdEntry(source, EnvelopeSender(source), FromRDate(m.rdate));
    }
    WriteFileAtomically(file, mbox);
    io.out << "Exported " << listing.messages.size() << " message(s) to " << file << "\n";
}

void RunExport(const Args& args, CliIo& io) {
    // The mbox form needs exactly three arguments. A second argument starting with "--" is
    // refused, so a mistyped option is not taken for a directory.
    if (args.size() == 3 && args[1] == "--mbox") {
        ExportMbox(ExistingFolder(args[0]), args[2], io);
    } else if (args.size() == 2 && !args[1].starts_with("--")) {
        ExportEml(ExistingFolder(args[0]), args[1], io);
    } else {
        throw UsageError("export takes FOLDER and DIR, or FOLDER --mbox FILE");
    }
}

}  // namespace

const Command& ExportCommand() {
    static const Command command{
        "export", "a folder as .eml files or an mbox file",
        "Usage: orvmail-cli export FOLDER DIR\n"
        "       orvmail-cli export FOLDER --mbox FILE\n"
        "\n"
        "Writes every message of FOLDER that is not deleted: into DIR (created when missing)\n"
        "as one file per message, named by its number (00002.eml, ...) and byte-identical to\n"
        "the stored source; or into FILE as an mbox in the mboxrd form with LF line ends.\n",
        RunExport};
    return command;
}

}  // namespace orv::cli
