#include "cli/cli_desktop.h"

#include <chrono>

#include "cli/terminal_text.h"

namespace orv::cli {

CliDesktop::CliDesktop(std::ostream& err) : err_(err), previous_(&desktop()) {
    InstallDesktop(this);
}

CliDesktop::~CliDesktop() {
    InstallDesktop(previous_);
}

std::string CliDesktop::OrvMsgBox(const std::string& prompt, const std::string&,
                                  const std::string& title, ExtraControl,
                                  const std::string& extraText) {
    err_ << ToTerminal(title) << ": " << ToTerminal(prompt) << "\n";
    return "1;" + extraText;
}

ErrorChoice CliDesktop::ShowErrorWindow(const ErrorReport& report) {
    failed_ = true;
    err_ << "orvmail-cli: error " << report.number << " (" << ToTerminal(report.description)
         << ") in " << report.module << "." << report.procedure << "\n";
    return ErrorChoice::ExitProcedure;
}

void CliDesktop::SystemNotice(const std::string& text) {
    err_ << ToTerminal(text) << "\n";
}

bool CliDesktop::SystemQuestion(const std::string& text) {
    err_ << ToTerminal(text) << "\n";
    return false;
}

std::int64_t CliDesktop::tick() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace orv::cli
