#include "store/mail_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/atomic_file.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "store/folder_compression.h"
#include "store/folder_file_set.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

namespace fs = std::filesystem;

const std::string kBackUpTitle = "Back up to";
const std::string kBackUpButtons = "OK;Browse;Cancel";
// How to restore the backup with this program on Linux: mail and address books go into the
// data folder, the settings come back through the settings window's import.
const std::string kReadmeLines[] = {
    "README.TXT: How to restore a back up",
    "",
    "This file was created by ORVAN Mail while you made a back up of all your files.",
    "You find a step-by-step help here how you can restore all your settings.",
    "",
    "1. Close ORVAN Mail.",
    "2. Copy all files in this directory except settings.reg and !readme.txt into an",
    "   empty ORVAN Mail data folder: $ORVAN_MAIL_HOME when it is set, otherwise",
    "   $XDG_DATA_HOME/orvan-mail (usually ~/.local/share/orvan-mail), for example:",
    "     mkdir -p ~/.local/share/orvan-mail",
    "     cp -- *.idx *.001 *.adb ~/.local/share/orvan-mail/",
    "   You should NOT copy them into a data folder you used before.",
    "3. Start ORVAN Mail, open the settings window, click \"Import settings...\" and",
    "   choose the file settings.reg of this directory - all your old settings",
    "   should be restored.",
};

enum class CopyAnswer { Replace, ReplaceAll, Skip, Cancel };

// The question of a copy that meets a file of the same name.
CopyAnswer AskReplace(const std::string& name) {
    const std::string answer = OrvMsgBox("This folder already contains a file named \"" + name +
                                             "\". Do you want to replace the existing file?",
                                         "Yes;Yes to all;No;Cancel", "Confirm file replace");
    switch (AnswerButton(answer)) {
        case 1:
            return CopyAnswer::Replace;
        case 2:
            return CopyAnswer::ReplaceAll;
        case 3:
            return CopyAnswer::Skip;
        default:
            return CopyAnswer::Cancel;
    }
}

// Copies one file of the data folder into the directory: to a temporary name first, flushed,
// then renamed, so the directory never holds half a file under the real name.
bool CopyOne(const std::string& name, const std::string& directory) {
    const std::string target = directory + name;
    const std::string part = target + ".part";
    std::error_code ec;
    fs::copy_file(DataPath(name), part, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!flushed || ::rename(part.c_str(), target.c_str()) != 0) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}

// Copies the files as one operation: a name already in the directory is asked about (before
// the copying starts, so no writer waits for the answer) unless the caller overwrites. False
// when a copy failed or the user cancelled.
bool CopyFiles(const std::vector<std::string>& names, const std::string& directory,
               Overwrite overwrite) {
    std::vector<std::string> copied;
    bool replaceAll = overwrite == Overwrite::Always;
    for (const std::string& name : names) {
        if (!replaceAll && FileExists(directory + name)) {
            const CopyAnswer answer = AskReplace(name);
            if (answer == CopyAnswer::Cancel) return false;
            if (answer == CopyAnswer::Skip) continue;
            replaceAll = answer == CopyAnswer::ReplaceAll;
        }
        copied.push_back(name);
    }
    FolderLock lock(FolderLock::Mode::Shared);
    for (const std::string& name : copied)
        if (!CopyOne(name, directory)) return false;
    // The copies' names are in the directory even after a crash.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// The directory with its trailing separator, created with its missing parents; "" when it
// cannot be made.
std::string MadeDirectory(const std::string& entered) {
    if (Trim(entered).empty()) return {};
    const std::string directory = CheckPath(entered);
    std::error_code ec;
    fs::create_directories(directory, ec);
    return fs::is_directory(directory, ec) ? directory : std::string();
}

// Every index, data file and address book of the data folder: first the indexes, then the
// data files, then the address books.
std::vector<std::string> AllMailFileNames() {
    const std::vector<std::string> names = DataFolderFileNames();
    std::vector<std::string> ordered;
    for (const char* extension : {".idx", ".001", ".adb"})
        for (const std::string& name : names)
            if (EndsWithNoCase(name, extension)) ordered.push_back(name);
    return ordered;
}

std::string ReadmeText() {
    std::string text;
    for (const std::string& line : kReadmeLines) text += line + "\r\n";
    return text;
}

// settings.reg and !readme.txt, through the error window when they cannot be written.
bool WriteSettingsAndReadme(const std::string& directory) {
    Procedure proc;
    bool written = false;
    proc.run([&] {
        proc.step([&] { WriteFileAtomically(directory + "settings.reg", ExportKey(kProgramKey)); });
        proc.step([&] { WriteFileAtomically(directory + "!readme.txt", ReadmeText(), 0644); });
        written = true;
    });
    return written;
}

}  // namespace

std::optional<std::string> AskBackUpDirectory(const std::string& prompt,
                                              const std::string& browsePrompt,
                                              const BrowseForDirectory& browse) {
    std::string text = "2;" + ReadSetting(setting::kBackUpDirectory);
    for (;;) {
        const std::string answer = OrvMsgBox(prompt, kBackUpButtons, kBackUpTitle,
                                             ExtraControl::InputLine, text.substr(2));
        switch (AnswerButton(answer)) {
            case 1:
                WriteSetting(setting::kBackUpDirectory, AnswerValue(answer));
                return AnswerValue(answer);
            case 2: {
                const std::string chosen = browse ? browse(browsePrompt) : std::string();
                text = chosen.empty() ? answer : "2;" + chosen;
                break;
            }
            default:
                return std::nullopt;
        }
    }
}

std::vector<std::string> FolderFileNames(const std::string& base) {
    std::vector<std::string> names;
    for (const std::string& name : DataFolderFileNames()) {
        if (!StartsWithNoCase(name, base + ".")) continue;
        if (EndsWithNoCase(name, "bak") || EndsWithNoCase(name, "ibk")) continue;
        names.push_back(name);
    }
    return names;
}

bool BackUpFolder(const std::string& base, const BrowseForDirectory& browse) {
    const std::optional<std::string> directory = AskBackUpDirectory(
        "Please enter a directory to back the folder up to (subfolders will not be saved):",
        "Please choose a directory to back the folder up to (subfolders will not be saved):",
        browse);
    return directory && BackUpFolderTo(base, *directory, Overwrite::Ask);
}

bool BackUpFolderTo(const std::string& base, const std::string& directory, Overwrite overwrite) {
    const std::string made = MadeDirectory(directory);
    const std::string failure = "Cannot back up folder to directory " + CheckPath(directory) + ".";
    if (made.empty()) {
        OrvMsgBox(failure, "OK", "Error");
        return false;
    }
    RecoverCompression(base);
    if (!CopyFiles(FolderFileNames(base), made, overwrite)) {
        OrvMsgBox(failure, "OK", "Error");
        return false;
    }
    return true;
}

bool BackUpOrvMail(const std::string& directory, const BrowseForDirectory& browse,
                   Overwrite overwrite) {
    std::string entered = directory;
    if (entered.empty()) {
        const std::optional<std::string> asked = AskBackUpDirectory(
            "Please enter a directory to back all settings and data files up to:",
            "Please choose a directory to back all settings and data files up to:", browse);
        if (!asked) return false;
        entered = *asked;
    }
    const std::string made = MadeDirectory(entered);
    const std::string failure = "Cannot back up to directory " + CheckPath(entered) + ".";
    if (made.empty()) {
        OrvMsgBox(failure, "OK", "Error");
        return false;
    }
    RecoverAllCompressions();
    if (!CopyFiles(AllMailFileNames(), made, overwrite)) {
        OrvMsgBox(failure, "OK", "Error");
        return false;
    }
    return WriteSettingsAndReadme(made);
}

}  // namespace orv
