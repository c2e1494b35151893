// The program's help: the index page in the help folder that ships with the program.
#pragma once

#include <string>

namespace orv::ui {

// The help text every help button shows, whatever page it names; "" when it is missing.
std::string HelpPagePath();

// Asks the desktop to open the help text. The page and paragraph callers name are accepted
// for their sake only: there is one help text. False when there is none to open.
bool OpenHelpPage(const std::string& page, const std::string& paragraph = "");

}  // namespace orv::ui
