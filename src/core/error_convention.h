// The program's uniform handling of unexpected errors: every procedure records itself on the
// call trace when it starts, runs its steps through Procedure::step, and a failing step goes
// to the error window, whose choice decides whether the step runs again, is skipped, or the
// procedure is left with the result it has so far.
//
//     std::string ReadSomething(const std::string& path) {
//         Procedure proc;
//         std::string result;
//         proc.run([&] {
//             proc.step([&] { result = ReadFile(path); });
//             proc.step([&] { result += "!"; });
//         });
//         return result;
//     }
#pragma once

#include <deque>
#include <functional>
#include <source_location>
#include <string>

#include "core/desktop.h"
#include "core/program_error.h"

namespace orv {

// The call trace: the 20 most recent procedure entries, newest first. An entry is made from
// where the procedure is ("[" + source file's name + "] " + the function's declaration as the
// compiler writes it) and the time it was entered.
constexpr std::size_t kCallTraceLength = 20;
void CallStack(std::source_location where = std::source_location::current());
std::string TraceEntry(const std::source_location& where);
// The function's plain name ("SaveMsg" for "std::string orv::SaveMsg(...)").
std::string FunctionName(const std::source_location& where);
// The source file's name without its folders ("message_store.cpp").
std::string SourceFileName(const std::source_location& where);
const std::deque<std::string>& CallTrace();
void ClearCallTrace();

// The program information line ("orvmail  V1.0.1"); filled on the first error when empty.
void SetProgInfo(const std::string& text);
const std::string& ProgInfo();
std::string DefaultProgInfo();

// The error log text of one error, byte for byte as the logs and the clipboard get it.
std::string ErrorLogText(const ErrorReport& report);

// The automatic log (executable name + ".EPT") and the saved log (+ ".ERR") in the data folder.
std::string AutomaticLogPath();
std::string SavedLogPath();
// Appends the log block and one more line end to the automatic log; failures are silent.
void AppendAutomaticLog(const std::string& logText);

// "Save" of the error window: asks before overwriting; returns true when the file was written.
bool SaveErrorLog(const std::string& logText);
// "e-Mail" of the error window: the notice text shown before the log goes to the clipboard.
std::string ErrorMailNotice();
// The maker's support address: setting "SupportAddress" with a built-in default.
std::string SupportAddress();

// Shows the error window for the error and returns the choice; appends to the automatic log.
ErrorChoice OnError(const std::string& module, const std::string& procedure,
                    const ProgramError& error, long step);

// Thrown to leave a procedure when the user chose "Exit procedure"; caught by Procedure::run.
struct ExitProcedure {};

class Procedure {
  public:
    // Records the procedure on the call trace; where defaults to the caller's position.
    explicit Procedure(std::source_location where = std::source_location::current());

    // Runs the procedure's body; "Exit procedure" anywhere inside ends it here.
    void run(const std::function<void()>& body);

    // Runs one step. A failure goes to the error window: Retry runs the step again, Ignore
    // continues after it, Exit procedure leaves run(), End Program ends the process.
    void step(const std::function<void()>& fn,
              std::source_location where = std::source_location::current());

    // Runs one step that may fail harmlessly: a failure is skipped without a word.
    static void quietly(const std::function<void()>& fn);

  private:
    std::string module_;
    std::string name_;
};

}  // namespace orv
