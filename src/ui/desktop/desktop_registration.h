// The program's registration as the desktop's mail client and as the program for message
// files: a desktop entry in the user's applications folder, and the desktop's default
// handlers for "mailto:" links and message/rfc822 files, set through xdg-mime after asking.
// An installed copy uses the entry installed with it. A run with ORVAN_MAIL_HOME set (a data folder
// of its own) does neither.
#pragma once

#include <string>

namespace orv::ui {

inline const std::string kDesktopEntryName = "orvan-mail.desktop";
inline const std::string kMailtoType = "x-scheme-handler/mailto";
inline const std::string kMessageFileType = "message/rfc822";

// $XDG_DATA_HOME/applications (~/.local/share/applications) + the entry's name.
std::string DesktopEntryPath();
// The entry's text for the program at executablePath.
std::string DesktopEntryText(const std::string& executablePath);

// The entry an installed copy brings along, <prefix>/share/applications/ + the entry's name
// for an executable in <prefix>/bin, when that share folder is one the desktop reads entries
// from; "" otherwise (a copy run from its build folder).
std::string InstalledDesktopEntry(const std::string& executablePath);

// For an installed copy: takes away an entry this program wrote into the user's applications
// folder, so the desktop uses the installed one with its icon. Otherwise writes the entry when
// it is missing or names another executable.
void RegisterAsMailClientFor(const std::string& executablePath);
// The same for the running executable.
void RegisterAsMailClient();
// Unless "CheckStandard" is 0: asks to become the standard mail client and then the program
// for message files, each when the desktop names another handler; "No" stores the check box
// ("Don't ask me again") in "CheckStandard", the last "No" deciding.
void AskToBecomeStandard();

}  // namespace orv::ui
