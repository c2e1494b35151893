#include "cli/cli_main.h"

#include <algorithm>
#include <cstdlib>

#include "cli/cli_desktop.h"
#include "cli/commands.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "core/secrets/password_protection.h"
#include "core/startup.h"

namespace orv::cli {

namespace {

const char* const kUsage =
    "Usage: orvmail-cli [--home DIR] COMMAND [ARGUMENTS]\n"
    "\n"
    "Reads and writes the mail folders of ORVAN Mail. The data folder is DIR when given,\n"
    "else $ORVAN_MAIL_HOME, else $XDG_DATA_HOME/orvan-mail. FOLDER is a folder's base name\n"
    "(Inbox, Inbox-Work) or its path (Inbox/Work).\n"
    "\n"
    "Commands:\n";

std::string UsageText() {
    std::string text = kUsage;
    // The summaries start in one column, two blanks behind the longest name.
    std::size_t width = 0;
    for (const Command* command : AllCommands()) width = std::max(width, command->name.size() + 2);
    for (const Command* command : AllCommands())
        text += "  " + command->name + std::string(width - command->name.size(), ' ') +
                command->summary + "\n";
    text += "\nRun \"orvmail-cli COMMAND --help\" for the arguments of a command.\n";
    return text;
}

const Command* FindCommand(const std::string& name) {
    for (const Command* command : AllCommands())
        if (command->name == name) return command;
    return nullptr;
}

bool AsksForHelp(const Args& args) {
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") return true;
    return false;
}

// Takes "--home DIR" out of the arguments and makes DIR the data folder.
Args ApplyHomeOption(const Args& args) {
    Args rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--home") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) throw UsageError("--home needs a folder");
        setenv("ORVAN_MAIL_HOME", args[++i].c_str(), 1);
        ResetPathCache();
    }
    return rest;
}

// The mail is protected by the start-up password here as in the program: it is asked at the
// terminal, and without a terminal the command is refused.
void RequireStartupPassword(const CliDesktop& desktop) {
    if (!PasswordProtectionOn() || CheckStartupPassword()) return;
    if (desktop.noTerminalForPassword())
        throw CliError(
            "a start-up password protects this mail; run the command at a terminal "
            "to enter it");
    throw CliError("wrong password");
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CliDesktop desktop(err);
    CliIo io{out, err};
    try {
        const Args args = ApplyHomeOption(arguments);
        if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            (args.empty() ? err : out) << UsageText();
            return args.empty() ? kExitUsage : kExitOk;
        }
        const Command* command = FindCommand(args[0]);
        if (!command) throw UsageError("unknown command \"" + args[0] + "\"\n\n" + UsageText());
        const Args commandArgs(args.begin() + 1, args.end());
        if (AsksForHelp(commandArgs)) {
            out << command->help;
            return kExitOk;
        }
        // The colours and HTML switches of shown messages are start-up values, as in the
        // program.
        ReadStartupValues();
        RequireStartupPassword(desktop);
        command->run(commandArgs, io);
    } catch (const CliError& e) {
        err << "orvmail-cli: " << e.what() << "\n";
        return e.exitCode();
    } catch (const std::exception& e) {
        const ProgramError pe = ToProgramError(e);
        err << "orvmail-cli: error " << pe.number() << " (" << pe.description() << ")\n";
        return kExitFailure;
    }
    out.flush();
    return desktop.failed() ? kExitFailure : kExitOk;
}

}  // namespace orv::cli
