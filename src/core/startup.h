// Program-wide values set at start-up and the parts of start-up that need no window.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings/setting_catalogue.h"

namespace orv {

struct ProgramState {
    double screenScale = 1.0;
    double aniSpeed = 1.0;
    bool soundOff = false;
    std::uint32_t msgColor = setting::kMsgColor.def;
    std::uint32_t msgQuoteColor = setting::kMsgQuoteColor.def;
    std::uint32_t msgLinkColor = setting::kMsgLinkColor.def;
    std::uint32_t msgHeaderColor = setting::kMsgHeaderColor.def;
    bool minimizeToTray = setting::kMininimizeToTray.def;
    bool noHTML = setting::kNoHTML.def;
    bool logOn = false;
    std::string allABEntries;
};
// The one program-wide state.
ProgramState& Program();

// Reads the display and behaviour values of the settings into Program() (AniSpeed outside
// 0.5 ... 2 becomes 1 unless it is "0", which switches them off; "Sound" 0 switches sounds off),
// then gives the start-up notices.
void ReadStartupValues();
// The AniSpeed that switches the animations off: panels are placed at once, without pauses.
inline constexpr double kAnimationsOff = 0;
// The animation speed factor for a setting text.
double ClampAniSpeed(double value);
// The stored AniSpeed: kAnimationsOff, or the factor as ClampAniSpeed makes it.
double AniSpeedSetting();

// True when the screen is wide enough to run the program; sets the screen scale.
bool CheckScreenWidth(int widthPixels);
inline const std::string kScreenTooSmall =
    "You need a resolution of 800x600 pixels or higher to run ORVAN Mail.";

// Takes the per-user lock that tells other software the program runs; kept for the process.
void AddToMutex(const std::string& programName);
// The probe file CanWrite creates and removes again.
inline constexpr char kWriteProbeFile[] = ".write-probe";
// True when a file can be created in the folder. The probe is removed again, so no file is
// left behind and no file of the user's is truncated.
bool CanWrite(const std::string& rootPath);

// The work-offline state: the desktop's reachability unless the program set it.
bool GlobalOffline();
void SetGlobalOffline(bool offline);

// Asks the write-protection question while "WriteProtectedWarning" is "0" and the data
// folder cannot be written; false when the user chose "Exit".
bool CheckWriteProtection();

// Tells the user once per run about something found wrong with the program's own files (and
// what was done about it). Until start-up gives its notices the text waits, since the files
// are first looked at before any window exists; afterwards it is shown at once.
void NoticeOnce(const std::string& text);
// Shows the waiting notices through the desktop's system message box; later notices are
// shown as they come.
void GiveStartupNotices();

// Folder files that lost their write permission get it back (copied from read-only media).
void MakeFolderFilesWritable();
// Deletes the Trash folder's files.
void EmptyTrash();

}  // namespace orv
