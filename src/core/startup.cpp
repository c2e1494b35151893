/*
 * Holds the program-wide state and the start-up steps that need no window. Program() and the
 * notice queue are function-local statics, created on first use. Notices raised before
 * ReadStartupValues wait in a queue; that function reads the display values and then calls
 * GiveStartupNotices, after which NoticeOnce shows each distinct text at once, once per run. The
 * offline state comes from the desktop until SetGlobalOffline fixes it for the rest of the run.
 */
#include "core/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"

namespace fs = std::filesystem;

namespace orv {

namespace {

// Empty until SetGlobalOffline; once set, the desktop's reachability is no longer consulted, and
// nothing here clears it.
std::optional<bool> g_offlineOverride;

// given holds every text seen this run, shown or still waiting, so a repeat is dropped either way;
// waiting is only filled before startupDone.
struct Notices {
    std::set<std::string> given;
    std::vector<std::string> waiting;
    bool startupDone = false;
};

Notices& PendingNotices() {
    static Notices notices;
    return notices;
}

// Rounds to four places: 1366 / 800 = 1.7075 stays as it is, and 1.23456 becomes 1.2346.
double FourDecimals(double value) {
    return std::round(value * 10000) / 10000;
}

}  // namespace

ProgramState& Program() {
    static ProgramState state;
    return state;
}

double ClampAniSpeed(double value) {
    // A value out of range falls back to 1.0 rather than to the nearest bound, so both 0.4 and 2.5
    // give 1.0.
    return value < 0.5 || value > 2 ? 1.0 : FourDecimals(value);
}

// Only the text "0" switches the animations off: any other text that reads as no number
// keeps the normal speed.
double AniSpeedSetting() {
    // The raw text is compared before ReadSetting turns it into a number, which keeps "0" apart
    // from text that merely reads as zero.
    if (Setting(setting::kAniSpeed.name) == "0") return kAnimationsOff;
    return ClampAniSpeed(ReadSetting(setting::kAniSpeed));
}

void ReadStartupValues() {
    ProgramState& p = Program();
    // "Sound" is an on/off value, so soundOff is its negation.
    p.soundOff = !ReadSetting(setting::kSound);
    p.msgColor = ReadSetting(setting::kMsgColor);
    p.msgQuoteColor = ReadSetting(setting::kMsgQuoteColor);
    p.msgLinkColor = ReadSetting(setting::kMsgLinkColor);
    p.msgHeaderColor = ReadSetting(setting::kMsgHeaderColor);
    p.minimizeToTray = ReadSetting(setting::kMininimizeToTray);
    p.aniSpeed = AniSpeedSetting();
    p.noHTML = ReadSetting(setting::kNoHTML);
    // The settings files have been read now, so what was found wrong with the program's files
    // is known.
    GiveStartupNotices();
}

bool CheckScreenWidth(int widthPixels) {
    // The scale is set even when the width is too small: 640 pixels gives 0.8 and false.
    Program().screenScale = FourDecimals(widthPixels / 800.0);
    return widthPixels >= 800;
}

void AddToMutex(const std::string& programName) {
    // Static, so only the first successful open takes the lock; the descriptor is never closed,
    // which holds the lock for the life of the process. A failed open leaves -1, and a later call
    // tries again; O_CLOEXEC keeps started programs from inheriting it.
    static int lockFd = -1;
    if (lockFd >= 0) return;
    std::string path = DataFolder() + programName + ".lock";
    lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A shared lock: any number of holders, and other software sees the program run by
    // failing to take an exclusive one.
    if (lockFd >= 0) ::flock(lockFd, LOCK_SH | LOCK_NB);
}

bool CanWrite(const std::string& rootPath) {
    const std::string probe = CheckPath(rootPath) + kWriteProbeFile;
    ::unlink(probe.c_str());  // what an interrupted probe may have left
    // O_EXCL fails on an existing file instead of opening it, so no file of that name is ever
    // truncated.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool GlobalOffline() {
    return g_offlineOverride ? *g_offlineOverride : !desktop().NetworkOnline();
}

void SetGlobalOffline(bool offline) {
    g_offlineOverride = offline;
}

bool CheckWriteProtection() {
    // The question is skipped once the user chose Ignore earlier or when the folder can be
    // written.
    if (ReadSetting(setting::kWriteProtectedWarning) || CanWrite(DataFolder())) return true;
    std::string answer = OrvMsgBox(
        "It seems like you run ORVAN Mail from a write protected drive. That is not possible. \r\n"
        "Please hit Exit and copy ORVAN Mail to a hard drive or, if you are completely sure that "
        "the "
        "drive you are using is not write-protected hit Ignore. This message will not appear again "
        "in that case.",
        "Exit;Ignore", "Write-protected drive?");
    // Exit returns false without writing the setting, so the question comes back at the next
    // start; Ignore records it, so it is not asked again.
    if (AnswerButton(answer) == 1) return false;
    WriteSetting(setting::kWriteProtectedWarning, true);
    return true;
}

void NoticeOnce(const std::string& text) {
    Notices& notices = PendingNotices();
    // insert reports false for a text already given or waiting, and that text is dropped.
    if (!notices.given.insert(text).second) return;
    if (notices.startupDone)
        desktop().SystemNotice(text);
    else
        notices.waiting.push_back(text);
}

void GiveStartupNotices() {
    Notices& notices = PendingNotices();
    // startupDone is set and the queue is swapped out before showing, so a notice raised while
    // these are shown goes straight to the desktop instead of into the vector being walked.
    notices.startupDone = true;
    std::vector<std::string> waiting;
    waiting.swap(notices.waiting);
    for (const std::string& text : waiting) desktop().SystemNotice(text);
}

void MakeFolderFilesWritable() {
    std::error_code ec;
    // The error_code overloads turn an unreadable folder or entry into a silent skip; only .idx
    // and .001 files are looked at.
    for (const auto& entry : fs::directory_iterator(DataFolder(), ec)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) ||
            !(EndsWithNoCase(name, ".idx") || EndsWithNoCase(name, ".001")))
            continue;
        // fs::permissions replaces the mode by default, so such a file ends up with owner read and
        // write only, and its group and other bits are cleared.
        if ((entry.status(ec).permissions() & fs::perms::owner_write) == fs::perms::none)
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, ec);
    }
}

void EmptyTrash() {
    std::error_code ec;
    // Missing files are no error, since the error codes are ignored.
    fs::remove(DataFolder() + "Trash.idx", ec);
    fs::remove(DataFolder() + "Trash.001", ec);
}

}  // namespace orv
