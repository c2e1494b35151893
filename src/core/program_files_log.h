// Where the program found the files it ships (help pages, sound effects), written to the
// activity log at start-up: an installed copy and a copy run from its build folder look in
// different places, and the log tells which one a run used.
#pragma once

#include <string>

namespace orv {

// The log lines: "*** Help pages: " + the index page, "*** Sound effects: " + their folder,
// each ending " ***", and "not found" in place of a path the program did not find.
std::string HelpPagesLine();
std::string SoundEffectsLine();

// Writes both lines when the activity log is open.
void LogProgramFiles();

}  // namespace orv
