// The program's start-up sequence: the checks and preparations before the main window, then
// the main window as the single running copy.
#pragma once

#include <string>
#include <vector>

namespace orv::app {

// The program's arguments as the commands expect them: a local file the desktop passes as a
// "file:" URL (as it may for the registered message files) becomes its path.
std::vector<std::string> CommandLineArguments(const std::vector<std::string>& args);

// Hands the command line to a running copy; true when one took it and this copy must end.
bool HandOverToRunningCopy(const std::vector<std::string>& args);

// The start-up steps between the hand-over and the main window, in order: the screen width,
// the write-protection question, the display font, the sound values, the start-up password,
// the activity log, the registration as mail client, the settings, read-only folder files
// and the Trash. False when the program must end.
bool PrepareStart(const std::vector<std::string>& args, int screenWidth);

// Runs the whole start inside a QApplication and keeps the program running as the single
// copy until the main window ends it. Returns the process exit code.
int RunProgram(const std::vector<std::string>& args);

}  // namespace orv::app
