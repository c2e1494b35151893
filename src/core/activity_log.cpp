/*
 * Keeps one process-wide stream for the activity log. Opening and closing check whether the stream
 * is already open, so repeated calls are harmless, and LogLine does nothing while it is closed, so
 * callers may log without checking first.
 */
#include "core/activity_log.h"

#include <fstream>

#include "core/atomic_file.h"
#include "core/date_values.h"
#include "core/paths.h"

namespace orv {

namespace {

std::ofstream& Log() {
    static std::ofstream log;
    return log;
}

std::string Stamp() {
    DateValue now = Now();
    return ShortDate(now) + ", " + ShortTime(now);
}

}  // namespace

std::string ActivityLogPath() {
    return DataFolder() + "log.txt";
}

void OpenActivityLog() {
    if (Log().is_open()) return;
    // The log shows server conversations: it is the user's alone.
    CreatePrivateFile(ActivityLogPath());
    Log().open(ActivityLogPath(), std::ios::binary | std::ios::app);
    LogLine("File opened @ " + Stamp());
}

void CloseActivityLog() {
    if (!Log().is_open()) return;
    // The extra CR LF, followed by LogLine's own, leaves a blank line between sessions.
    LogLine("File closed @ " + Stamp() + "\r\n");
    Log().close();
}

bool ActivityLogOpen() {
    return Log().is_open();
}

void LogLine(const std::string& line) {
    if (!Log().is_open()) return;
    Log() << line << "\r\n";
    // Flushed after each line, so what was logged is already on disk if the program stops without
    // closing the log.
    Log().flush();
}

}  // namespace orv
