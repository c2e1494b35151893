// compose: builds an outgoing message from the command line and prints it or queues it.
#include <algorithm>
#include <filesystem>

#include "cli/commands.h"
#include "core/accounts/accounts.h"
#include "core/atomic_file.h"
#include "display/html_to_text.h"
#include "message/attachment_part.h"
#include "message/mail_addresses.h"
#include "message/message_composer.h"
#include "message/recipient_list.h"
#include "store/message_store.h"
#include "store/standard_folders.h"

namespace orv::cli {

namespace {

// Holds the draft filled from the flags, plus the paths of the files to read. Those files are read
// only after CheckDraft has passed the draft. queue chooses storing in the Outbox over printing
// the source.
struct ComposeOptions {
    MailDraft draft;
    std::string bodyFile;
    std::string htmlFile;
    std::vector<std::string> attachFiles;
    bool queue = false;
};

// A file that cannot be read becomes a CliError naming its path, so no later step sees partial
// content.
std::string ReadArgumentFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) throw CliError("cannot read \"" + path + "\"");
    return bytes;
}

// The value behind an option; a missing one is a usage error.
ComposeOptions ParseOptions(const Args& args) {
    ComposeOptions options;
    MailDraft& draft = options.draft;
    // A repeated option overwrites its earlier value, except --attach, which collects one file per
    // use. Any argument that is not a known option is a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--queue")
            options.queue = true;
        else if (name == "--account")
            draft.fromAcc = OptionValue(args, i);
        else if (name == "--to")
            draft.recipient = OptionValue(args, i);
        else if (name == "--cc")
            draft.cc = OptionValue(args, i);
        else if (name == "--bcc")
            draft.bcc = OptionValue(args, i);
        else if (name == "--subject")
            draft.subject = OptionValue(args, i);
        else if (name == "--body-file")
            options.bodyFile = OptionValue(args, i);
        else if (name == "--html")
            options.htmlFile = OptionValue(args, i);
        else if (name == "--attach")
            options.attachFiles.push_back(OptionValue(args, i));
        else
            throw UsageError("compose does not know \"" + name + "\"");
    }
    return options;
}

// An empty key is a usage error; a key missing from AccountKeys is a plain CliError.
void CheckAccount(const std::string& key) {
    if (key.empty()) throw UsageError("compose needs --account KEY");
    const std::vector<std::string> keys = AccountKeys();
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        throw CliError("there is no account \"" + key + "\"");
}

// A name and a domain around one "@". The domain needs no dot: mail for "bob@localhost" or a
// host of an intranet is delivered as well.
bool IsMailAddress(const std::string& entry) {
    // The entry must yield exactly one address. For "bob@localhost": at is 3, 3 > 0 and 4 < 13,
    // there is no second "@" and no blank, so it is accepted. "@x" fails on at > 0, and "a@" fails
    // on at + 1 < size.
    const std::vector<std::string> bare = GetMailAdresses(entry, true);
    if (bare.size() != 1) return false;
    const std::string& address = bare[0];
    const std::size_t at = address.find('@');
    return at != std::string::npos && at > 0 && at + 1 < address.size() &&
           address.find('@', at + 1) == std::string::npos &&
           address.find_first_of(" \t") == std::string::npos;
}

// The list is first made one line by OneLineHeaderValue. Each entry GetMailAdresses finds in it
// must pass IsMailAddress, and the first that fails names the option in the error.
void CheckAddresses(const std::string& list, const std::string& option) {
    for (const std::string& entry : GetMailAdresses(OneLineHeaderValue(list), false)) {
        if (!IsMailAddress(entry))
            throw CliError(option + ": \"" + entry + "\" is not an e-mail address");
    }
}

// The composer asks before it sends with an empty subject or an odd address; the terminal
// would answer those questions with "Yes", so compose refuses them here instead.
void CheckDraft(const MailDraft& draft) {
    // The checks run as account, then recipient present, then subject, then each address list.
    // This runs before any file is read, so a refused draft reads nothing.
    CheckAccount(draft.fromAcc);
    if (GetMailAdresses(OneLineHeaderValue(draft.recipient), false).empty())
        throw CliError("compose needs a recipient (--to)");
    if (OneLineHeaderValue(draft.subject).empty())
        throw CliError("compose needs a subject (--subject)");
    CheckAddresses(draft.recipient, "--to");
    CheckAddresses(draft.cc, "--cc");
    CheckAddresses(draft.bcc, "--bcc");
}

// An HTML file also fills htmlPlainText through HTML2Text, which gives the plain alternative.
// Attachments take only the file name: "/tmp/a/report.pdf" becomes "report.pdf".
void ReadContents(ComposeOptions& options) {
    MailDraft& draft = options.draft;
    if (!options.bodyFile.empty()) draft.body = ReadArgumentFile(options.bodyFile);
    if (!options.htmlFile.empty()) {
        draft.htmlBody = ReadArgumentFile(options.htmlFile);
        draft.htmlPlainText = HTML2Text(draft.htmlBody);
    }
    for (const std::string& path : options.attachFiles) {
        const std::string bytes = ReadArgumentFile(path);
        draft.attachments.push_back(
            MakeAttachmentPart(std::filesystem::path(path).filename().string(), bytes));
    }
}

// Runs as parse, check, read the files, then compose. Without --queue the source goes to stdout
// and nothing is stored.
void RunCompose(const Args& args, CliIo& io) {
    ComposeOptions options = ParseOptions(args);
    CheckDraft(options.draft);
    ReadContents(options);
    std::string source;
    MailMessage record;
    if (!MakeMailSource(source, record, options.draft))
        throw CliError("the message could not be composed");
    if (!options.queue) {
        io.out << source;
        return;
    }
    // SaveMsg returns an error text; only an empty one counts as stored.
    const std::string failure = SaveMsg(record, source, FolderKey(StandardFolder::Outbox));
    if (!failure.empty()) throw CliError(failure);
    io.out << "Queued in Outbox for " << options.draft.fromAcc << "\n";
}

}  // namespace

const Command& ComposeCommand() {
    static const Command command{
        "compose", "a new message, printed or queued in the Outbox",
        "Usage: orvmail-cli compose --account KEY --to LIST [--cc LIST] [--bcc LIST]\n"
        "                           --subject S [--body-file F] [--html F] [--attach F]...\n"
        "                           [--queue]\n"
        "\n"
        "Builds a message sent from account KEY (k0000, ...) to the comma-separated\n"
        "addresses of LIST. The text is the UTF-8 file of --body-file; --html makes an HTML\n"
        "message of the file F, with a plain alternative made from it. Every --attach adds\n"
        "the file F as an attachment. Writes the source, or with --queue stores it in the\n"
        "Outbox, where the next send run delivers it. A missing recipient or subject and an\n"
        "address that is not one are refused.\n",
        RunCompose};
    return command;
}

}  // namespace orv::cli
