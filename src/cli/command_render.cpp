// render: a message as the program shows it, for reading mail in a terminal.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/message_file.h"
#include "core/helpers.h"
#include "display/display_settings.h"
#include "display/message_formatter.h"
#include "store/folder_files.h"

namespace orv::cli {

namespace {

// Holds FOLDER and N, or the message file, plus the --html choice.
struct RenderArgs {
    std::string folder;
    std::string number;
    std::string file;
    bool html = false;
};

// Flags may appear anywhere, and --file takes the next argument; a second --file replaces the
// first. Valid inputs are no file with exactly two positionals, or a file with none, so "--file
// a.eml 3" is refused.
RenderArgs ParseRenderArgs(const Args& args) {
    RenderArgs parsed;
    Args positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--html") {
            parsed.html = true;
        } else if (args[i] == "--file") {
            if (i + 1 == args.size()) throw UsageError("--file needs a message file");
            parsed.file = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (parsed.file.empty() && positional.size() == 2) {
        parsed.folder = positional[0];
        parsed.number = positional[1];
    } else if (parsed.file.empty() || !positional.empty()) {
        throw UsageError("render takes FOLDER and N, or --file F");
    }
    return parsed;
}

// A file is read directly; otherwise the folder and number are resolved and the stored source is
// read.
std::string MessageSource(const RenderArgs& args) {
    if (!args.file.empty()) return ReadMessageFile(args.file);
    const std::string base = ExistingFolder(args.folder);
    const StoredMessage message = ExistingMessage(base, args.number);
    return ReadMessageSource(base, message.number, message.record);
}

// Terminal lines end with LF.
std::string TerminalText(const std::string& text) {
    // "a\r\nb" becomes "a\nb".
    return ReplaceChars(text, "\r\n", "\n");
}

// A menu caption without its "&" accelerator mark.
std::string WithoutAccelerator(std::string caption) {
    // Only the first "&" is removed: "&Save" gives "Save", and "A&&B" gives "A&B".
    const std::size_t mark = caption.find('&');
    if (mark != std::string::npos) caption.erase(mark, 1);
    return caption;
}

// The result of std::remove is ignored, so a file that is already gone does not fail the command.
void RemoveFiles(const std::vector<std::string>& paths) {
    for (const auto& path : paths) std::remove(path.c_str());
}

// Reads the whole page in binary mode, keeping its bytes as written.
std::string ReadPage(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw CliError("cannot read the prepared page " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Attachments are numbered from 1 under an "Attachments:" heading, which is printed only when
// there are any.
void WriteText(const FormattedMail& shown, CliIo& io) {
    io.out << TerminalText(RunsText(shown.runs));
    if (shown.attachments.empty()) return;
    io.out << "\nAttachments:\n";
    for (std::size_t i = 0; i < shown.attachments.size(); ++i) {
        io.out << "  " << i + 1 << "  "
               << TerminalText(WithoutAccelerator(shown.attachments[i].caption)) << "\n";
    }
}

// noHTML follows the flag and overrides the stored setting. Text mode deletes the temporary files
// before printing. HTML mode deletes only the page after writing it, leaving the inline pictures
// in place.
void RunRender(const Args& args, CliIo& io) {
    const RenderArgs parsed = ParseRenderArgs(args);
    const std::string source = MessageSource(parsed);
    DisplaySettings settings = ReadDisplaySettings();
    settings.noHTML = !parsed.html;
    const FormattedMail shown = FormatMail(source, parsed.html, settings);
    if (!parsed.html) {
        RemoveFiles(shown.tempFiles);
        WriteText(shown, io);
        return;
    }
    // An empty page path means the message had no HTML text; its temporary files are removed
    // before failing.
    if (shown.htmlPage.empty()) {
        RemoveFiles(shown.tempFiles);
        throw CliError("the message has no HTML text");
    }
    // The page goes to the output; its inline pictures stay in the data folder.
    io.out << ReadPage(shown.htmlPage);
    // The page is deleted only after its content has been written out.
    std::remove(shown.htmlPage.c_str());
}

}  // namespace

const Command& RenderCommand() {
    static const Command command{
        "render", "a message as the program shows it",
        "Usage: orvmail-cli render FOLDER N [--html]\n"
        "       orvmail-cli render --file F [--html]\n"
        "\n"
        "Prints message N of FOLDER (or the message file F) as ORVAN Mail shows it: the\n"
        "header lines chosen in the settings, the text (HTML mail as text), the notes in\n"
        "square brackets, and then the list of attachments.\n"
        "\n"
        "--html  writes the HTML page prepared for the web view instead; its inline\n"
        "        pictures are left in the data folder as \"~OV_\" files.\n",
        RunRender};
    return command;
}

}  // namespace orv::cli
