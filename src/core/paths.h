// Where the program keeps its files. The data folder holds the folder files, address books,
// logs and temporary files; the config folder holds the settings files.
#pragma once

#include <string>

namespace orv {

// $ORVAN_MAIL_HOME, else $XDG_DATA_HOME/orvan-mail (~/.local/share/orvan-mail). Created 0700
// with its missing parents; found open to other users, it is made 0700 with a notice (see
// NoticeOnce). Ends with "/".
std::string DataFolder();
// $ORVAN_MAIL_HOME, else $XDG_CONFIG_HOME/orvan-mail (~/.config/orvan-mail). Created and kept
// private like the data folder. Ends with "/".
std::string ConfigFolder();
// Folders holding the files that ship with the program (fonts, sounds, help pages): beside
// the executable first, then the install prefix's share folder. Each ends with "/".
std::string ProgramFilesFolder();
// The file of that name among the program's shipped files, or "" when it is not there.
std::string FindProgramFile(const std::string& relativePath);

// The running executable's name without extension ("orvmail").
std::string ExecutableName();
// The running executable's full path.
std::string ExecutablePath();

// The path of a file in the data folder; the name is UTF-8, as file names on disk are.
std::string DataPath(const std::string& name);

// Forgets the folders worked out so far (tests change the environment between cases).
void ResetPathCache();

}  // namespace orv
