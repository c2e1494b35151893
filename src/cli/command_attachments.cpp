// attachments: the attachments of one message listed, and saved into a directory.
#include "cli/command_attachments.h"

#include <cstdio>
#include <filesystem>

#include "cli/folder_argument.h"
#include "display/display_settings.h"
#include "display/message_formatter.h"
#include "message/attachment_file.h"
#include "store/folder_files.h"

namespace orv::cli {

namespace {

// An empty saveDir means list only. ParseAttachmentsArgs refuses an empty --save value, so ""
// cannot be asked for by mistake.
struct AttachmentsArgs {
    std::string folder;
    std::string number;
    std::string saveDir;  // "" to list only
};

// --save may stand anywhere, and its following word is taken even if it starts with "--". Every
// other word counts as positional. So "Inbox 3 --save out" gives folder "Inbox", number "3" and
// directory "out". A repeated --save keeps the last one.
AttachmentsArgs ParseAttachmentsArgs(const Args& args) {
    AttachmentsArgs parsed;
    Args positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--save") {
            if (i + 1 == args.size() || args[i + 1].empty())
                throw UsageError("--save needs a directory");
            parsed.saveDir = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) throw UsageError("attachments takes FOLDER and N");
    parsed.folder = positional[0];
    parsed.number = positional[1];
    return parsed;
}

// The attachments as the main window's attachment menu lists them.
std::vector<AttachmentEntry> AttachmentsOf(const std::string& source) {
    // Only the attachment list is needed here. The temporary files that formatting created are
    // deleted at once, and failures to delete them are ignored.
    const FormattedMail shown = FormatMail(source, false, ReadDisplaySettings());
    for (const auto& path : shown.tempFiles) std::remove(path.c_str());
    return shown.attachments;
}

void MakeSaveDir(const std::string& dir) {
    std::error_code error;
    // The error code from create_directories is ignored. The is_directory check alone decides, so
    // an existing directory passes and a plain file at that path fails.
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir))
        throw CliError("cannot save the attachments to directory " + dir);
}

void RunAttachments(const Args& args, CliIo& io) {
    const AttachmentsArgs parsed = ParseAttachmentsArgs(args);
    const std::string base = ExistingFolder(parsed.folder);
    const StoredMessage message = ExistingMessage(base, parsed.number);
    const std::vector<AttachmentEntry> attachments =
        AttachmentsOf(ReadMessageSource(base, message.number, message.record));
    if (!parsed.saveDir.empty()) MakeSaveDir(parsed.saveDir);
    // One NameNumbers object is handed to every WriteNewAttachmentFile call of this message, so
    // its state carries from one saved attachment to the next.
    NameNumbers nextNumbers;
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const std::string tag = attachments[i].tag();
        const AttachmentInfo info = ReadAttachment(tag);
        const std::string bytes = DecodeAttachment(tag);
        // An attachment without a MIME type is a uuencoded file inside the text, as the help text
        // says.
        const std::string type = info.mimeType.empty() ? "uuencoded" : info.mimeType;
        // Numbers start at 1, and the size is the length of the decoded bytes, not of the encoded
        // part in the message.
        io.out << i + 1 << "\t" << info.safeName << "\t" << type << "\t" << bytes.size();
        if (!parsed.saveDir.empty())
            io.out << "\tsaved as "
                   << WriteNewAttachmentFile(parsed.saveDir, info.safeName, bytes, nextNumbers);
        io.out << "\n";
    }
}

}  // namespace

const Command& AttachmentsCommand() {
    // The function-local static is built once on first call, and the returned reference stays
    // valid for the whole program.
    static const Command command{
        "attachments", "lists and saves the attachments of a message",
        "Usage: orvmail-cli attachments FOLDER N [--save DIR]\n"
        "\n"
        "Lists the attachments of message N of FOLDER (the number \"list\" prints), one line\n"
        "each with tabs between: its number, its file name, its type (\"uuencoded\" for a\n"
        "file inside the text) and its size in bytes after decoding. A message without\n"
        "attachments lists nothing.\n"
        "\n"
        "--save DIR  also saves every attachment into DIR (created when missing) and adds\n"
        "            \"saved as NAME\" to its line. Names are made safe to be files in DIR:\n"
        "            no path separators, no control characters, no leading dot. A file\n"
        "            that exists is never written over: the attachment gets a numbered name\n"
        "            instead, \"report (2).pdf\". Saved files are never executable.\n",
        RunAttachments};
    return command;
}

}  // namespace orv::cli
