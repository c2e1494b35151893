// search: the messages of one folder or of all folders that meet the given criteria.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "search/all_folders.h"
#include "search/message_search.h"

namespace orv::cli {

namespace {

// Holds what the command line asks for: the criteria to match and where to look. An empty folder
// with all false means Inbox, as FoldersToSearch decides.
struct SearchOptions {
    search::Criteria criteria;
    std::string folder;
    bool all = false;
};

// Walks the arguments in order. A repeated flag overwrites its earlier value, and any argument
// that is no known flag, a bare value included, is a UsageError.
SearchOptions ParseOptions(const Args& args) {
    SearchOptions options;
    search::Criteria& criteria = options.criteria;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--folder")
            options.folder = OptionValue(args, i);
        else if (name == "--all")
            options.all = true;
        else if (name == "--from")
            criteria.from = OptionValue(args, i);
        else if (name == "--to")
            criteria.to = OptionValue(args, i);
        else if (name == "--subject")
            criteria.subject = OptionValue(args, i);
        else if (name == "--body")
            criteria.message = OptionValue(args, i);
        else
            throw UsageError("search does not know \"" + name + "\"");
    }
    // These checks run after the loop, so they see the whole command line and the order of the
    // flags never matters.
    if (options.all && !options.folder.empty())
        throw UsageError("search takes --folder or --all, not both");
    // --folder and --all set no criterion, so a command line with only those fails here.
    if (criteria.empty())
        throw UsageError("search needs at least one of --from, --to, --subject and --body");
    return options;
}

// Returns either every folder from AllFolders, unchecked here, or exactly one folder that
// ExistingFolder confirms. An empty folder falls back to Inbox, so "search --from x" searches only
// Inbox.
std::vector<std::string> FoldersToSearch(const SearchOptions& options) {
    if (options.all) return search::AllFolders();
    return {ExistingFolder(options.folder.empty() ? "Inbox" : options.folder)};
}

void RunSearch(const Args& args, CliIo& io) {
    const SearchOptions options = ParseOptions(args);
    int hits = 0;
    // Counts and prints each hit SearchFolders passes to it as one tab-separated line, so hits
    // keeps the total for the check below.
    const auto print = [&](const search::Hit& hit) {
        ++hits;
        io.out << hit.folder << '\t' << hit.number << '\t' << hit.date << '\t' << hit.sender << '\t'
               << hit.subject << '\n';
    };
    search::SearchFolders(options.criteria, FoldersToSearch(options), print, {}, {});
    // A search with no hit ends in CliError, which the help text ties to exit status 1.
    if (hits == 0) throw CliError("no message matched");
}

}  // namespace

const Command& SearchCommand() {
    // A function-local static, built once. AllCommands keeps its address.
    static const Command command{
        "search", "the messages that meet search criteria",
        "Usage: orvmail-cli search [--folder FOLDER | --all] [--from TEXT] [--to TEXT]\n"
        "                          [--subject TEXT] [--body TEXT]\n"
        "\n"
        "Searches the messages of FOLDER (Inbox when none is given), or of every folder with\n"
        "--all, and prints one line per message that meets every given criterion, with these\n"
        "tab-separated columns: folder, message number, date, sender, subject. At least one\n"
        "criterion is needed. Each TEXT is matched without regard to case against the decoded\n"
        "sender, recipient, subject or message text: it may occur anywhere, a leading \"[\"\n"
        "ties it to the start and a trailing \"]\" to the end, \"*\" stands for any run of\n"
        "characters, \"?\" for one character and \"#\" for one digit. Exits with 1 when no\n"
        "message matched.\n",
        RunSearch};
    return command;
}

}  // namespace orv::cli
