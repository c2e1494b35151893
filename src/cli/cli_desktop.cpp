/*
 * Stands in for the program's desktop in the command-line tool. It installs itself when
 * constructed and puts the previous desktop back when destroyed, so instances must nest. Password
 * boxes ask at the terminal, other boxes print their text and answer with button 1, and error
 * windows print the report, set failed() and end the procedure.
 */
#include "cli/cli_desktop.h"

#include <algorithm>
#include <chrono>

#include "cli/terminal_password.h"

namespace orv::cli {

CliDesktop::CliDesktop(std::ostream& err) : err_(err), previous_(&desktop()) {
    InstallDesktop(this);
}

CliDesktop::~CliDesktop() {
    InstallDesktop(previous_);
}

std::string CliDesktop::OrvMsgBox(const std::string& prompt, const std::string& buttons,
                                  const std::string& title, ExtraControl extra,
                                  const std::string& extraText) {
    if (extra == ExtraControl::PasswordLine) return AskPassword(prompt, buttons, title);
    err_ << title << ": " << prompt << "\n";
    // The answer is the button number, ';' and the extra control's text; here button 1 with
    // extraText passed back unchanged.
    return "1;" + extraText;
}

// A password is asked at the terminal; without one the box is left with its last button
// ("Exit", "Cancel"), so no password is ever taken for given.
std::string CliDesktop::AskPassword(const std::string& prompt, const std::string& buttons,
                                    const std::string& title) {
    const std::optional<std::string> typed =
        ReadPasswordFromTerminal(title + ": " + prompt + "\nPassword: ");
    if (!typed) {
        noTerminalForPassword_ = true;
        // The button count is the number of ';' separators plus one. For "OK;Cancel" the answer is
        // "2;", with no password.
        const auto lastButton = std::count(buttons.begin(), buttons.end(), ';') + 1;
        return std::to_string(lastButton) + ";";
    }
    return "1;" + *typed;
}

ErrorChoice CliDesktop::ShowErrorWindow(const ErrorReport& report) {
    // Recorded so the command can exit non-zero after the procedure ends.
    failed_ = true;
    err_ << "orvmail-cli: error " << report.number << " (" << report.description << ") in "
         << report.module << "." << report.procedure << "\n";
    return ErrorChoice::ExitProcedure;
}

void CliDesktop::SystemNotice(const std::string& text) {
    err_ << text << "\n";
}

void CliDesktop::StatusNotice(const std::string& text) {
    // An empty status is dropped; std::endl flushes so each progress line shows at once.
    if (!text.empty()) err_ << "orvmail-cli: " << text << std::endl;
}

bool CliDesktop::SystemQuestion(const std::string& text) {
    err_ << text << "\n";
    // Questions are printed and always answered no.
    return false;
}

std::int64_t CliDesktop::tick() {
    using namespace std::chrono;
    // A monotonic clock in milliseconds, so changes to the wall clock do not move it.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace orv::cli
