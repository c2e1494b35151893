// Backups: one folder's files, or all mail (every folder's index and data file and the
// address books) with an export of the settings and a note on how to restore them. The
// directory is asked for with the themed input box; its "Browse" button opens the directory
// picker that the window layer hands in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// Shows the directory picker with the prompt; the chosen directory, "" when cancelled.
using BrowseForDirectory = std::function<std::string(const std::string& prompt)>;

// What happens when a file of the backup is already in the directory.
enum class Overwrite { Ask, Always };

// Asks for a directory with the input box (prompt, title "Back up to", "OK;Browse;Cancel"),
// starting from the saved BackUpDirectory; "Browse" shows the picker with browsePrompt and
// then the box again. The entered directory, saved as BackUpDirectory; nothing on "Cancel".
std::optional<std::string> AskBackUpDirectory(const std::string& prompt,
                                              const std::string& browsePrompt,
                                              const BrowseForDirectory& browse);

// The names of the data folder's files that belong to folder base itself (base + "." + any
// extension), less the copies a compression keeps (names ending in "bak" or "ibk").
std::vector<std::string> FolderFileNames(const std::string& base);

// The folder backup: asks for the directory and copies the folder's files into it.
// Sub-folders are not included. Returns whether the files were copied.
bool BackUpFolder(const std::string& base, const BrowseForDirectory& browse);
// The same into a given directory, without asking for it.
bool BackUpFolderTo(const std::string& base, const std::string& directory, Overwrite overwrite);

// The full backup into directory, or, when it is "", into a directory asked for (and saved).
// Copies every "*.idx", "*.001" and "*.adb" file of the data folder, then writes
// "settings.reg" (the program's settings key in the registry editor's format) and
// "!readme.txt". Returns whether everything was written.
bool BackUpOrvMail(const std::string& directory, const BrowseForDirectory& browse,
                   Overwrite overwrite = Overwrite::Ask);

// The registry key the settings export holds.
inline const std::string kProgramKey = "Software\\Kelbrun\\ORVAN Mail";

}  // namespace orv
