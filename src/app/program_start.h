// The program's start-up sequence up to the point where the main window takes over.
#pragma once

#include <string>
#include <vector>

namespace orv::app {

// Hands the command line to a running copy; true when one took it and this copy must end.
bool HandOverToRunningCopy(const std::vector<std::string>& args);

// Runs the start-up checks and preparations inside a QApplication, then keeps the program
// running as the single copy. Returns the process exit code.
int RunProgram(const std::vector<std::string>& args);

}  // namespace orv::app
