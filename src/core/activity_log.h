// The activity log "log.txt" in the data folder: open from start-up to shutdown while the
// "/log" switch is on, one CR LF line per event.
#pragma once

#include <string>

namespace orv {

// Opens the log for appending and writes the "File opened @" line.
void OpenActivityLog();
// Writes the "File closed @" line and closes the log.
void CloseActivityLog();
bool ActivityLogOpen();
// Appends one line (CR LF added) when the log is open; does nothing otherwise.
void LogLine(const std::string& line);
std::string ActivityLogPath();

}  // namespace orv
