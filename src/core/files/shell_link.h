// Shortcuts as the Linux desktop makes them: symbolic links and ".desktop" entries (a "Link"
// entry names its target by URL, an "Application" entry by its command). Qt-free.
#pragma once

#include <string>

namespace orv {

struct ShellLinkInfo {
    std::string exeFile;  // the target path (an entry's URL when it is not a local file)
    std::string workDir;
    std::string exeArgs;
    std::string iconFile;
    int iconIdx = 0;
    int showCmd = 1;  // a normal window
};

// True when the file is a shortcut of either kind.
bool IsShellLink(const std::string& lnkFile);

// Reads the shortcut into info; false for an empty name or a file that is no shortcut.
bool GetShellLinkInfo(const std::string& lnkFile, ShellLinkInfo& info);

// The shortcut's target when that file or folder exists, else "".
std::string GetLinkTarget(const std::string& lnkFile);

}  // namespace orv
