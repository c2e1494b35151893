/*
 * Keeps the call trace and the program information line in function-local statics, and carries out
 * the error window's choice for a failing step. A Procedure records its caller on the trace when
 * constructed. Its step method runs one function, turns a thrown exception into a ProgramError and
 * passes it to OnError, which logs it and asks the installed desktop. The choice is carried out by
 * looping, returning, throwing ExitProcedure for run to catch, or ending the process.
 */
#include "core/error_convention.h"

#include <cstdlib>

#include "core/date_values.h"
#include "core/paths.h"
#include "core/version.h"

namespace orv {

namespace {

std::deque<std::string>& Trace() {
    static std::deque<std::string> trace;
    return trace;
}

std::string& ProgInfoLine() {
    static std::string line;
    return line;
}

}  // namespace

std::string SourceFileName(const std::source_location& where) {
    const std::string_view path = where.file_name();
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FunctionName(const std::source_location& where) {
    const std::string_view declaration = where.function_name();
    const std::string_view head = declaration.substr(0, declaration.find('('));
    // find_last_of looks for either ':' or ' ', so "std::string orv::SaveMsg" yields "SaveMsg" and
    // "void orv::Procedure::run" yields "run".
    const std::size_t start = head.find_last_of(": ");
    return std::string(start == std::string_view::npos ? head : head.substr(start + 1));
}

std::string TraceEntry(const std::source_location& where) {
    return "[" + SourceFileName(where) + "] " + where.function_name();
}

void CallStack(std::source_location where) {
    std::deque<std::string>& trace = Trace();
    trace.push_front(TraceEntry(where) + " " + LongTime(Now()));
    // New entries go to the front; dropping from the back keeps the 20 most recent.
    if (trace.size() > kCallTraceLength) trace.pop_back();
}

const std::deque<std::string>& CallTrace() {
    return Trace();
}

void ClearCallTrace() {
    Trace().clear();
}

void SetProgInfo(const std::string& text) {
    ProgInfoLine() = text;
}

const std::string& ProgInfo() {
    return ProgInfoLine();
}

std::string DefaultProgInfo() {
    return ExecutableName() + "  V" + std::to_string(kVersionMajor) + "." +
           std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision);
}

ErrorChoice OnError(const std::string& module, const std::string& procedure,
                    const ProgramError& error, long step) {
    // Filled only when empty, so a line set earlier by SetProgInfo is kept.
    if (ProgInfoLine().empty()) ProgInfoLine() = DefaultProgInfo();
    ErrorReport report;
    report.number = error.number();
    report.description = error.description();
    report.module = module;
    report.procedure = procedure;
    report.step = step;
    report.progInfo = ProgInfoLine();
    report.logText = ErrorLogText(report);
    // The log is written before the window opens, so it is kept even when the choice ends the
    // program.
    AppendAutomaticLog(report.logText);
    return desktop().ShowErrorWindow(report);
}

Procedure::Procedure(std::source_location where)
    : module_(SourceFileName(where)), name_(FunctionName(where)) {
    CallStack(where);
}

void Procedure::run(const std::function<void()>& body) {
    try {
        body();
    } catch (const ExitProcedure&) {
    }
}

void Procedure::step(const std::function<void()>& fn, std::source_location where) {
    for (;;) {
        // Reset on every pass; an exception not derived from std::exception leaves this default in
        // place.
        ProgramError error{err::InternalError, "Unknown error"};
        try {
            fn();
            return;
        } catch (const ExitProcedure&) {
            // Rethrown untouched so an exit chosen in a nested step leaves the enclosing run().
            throw;
        } catch (const std::exception& e) {
            error = ToProgramError(e);
        } catch (...) {
        }
        switch (OnError(module_, name_, error, static_cast<long>(where.line()))) {
            case ErrorChoice::Retry:
                // Runs the whole step again, so side effects made before the failure happen twice.
                continue;
            case ErrorChoice::Ignore:
                return;
            case ErrorChoice::ExitProcedure:
                throw ExitProcedure{};
            case ErrorChoice::EndProgram:
                // std::exit does not unwind the stack; local objects of the calling procedures are
                // not destroyed.
                std::exit(EXIT_FAILURE);
        }
    }
}

void Procedure::quietly(const std::function<void()>& fn) {
    try {
        // catch (...) also swallows ExitProcedure, so an exit chosen inside a quietly step ends
        // only that step.
        fn();
    } catch (...) {
    }
}

}  // namespace orv
