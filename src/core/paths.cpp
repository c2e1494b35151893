/*
 * Works out and prepares the program's data and config folders, and finds the files shipped with
 * the executable. DataFolder and ConfigFolder each work out their folder on the first call, create
 * it with its parents, make it private, and cache it with a trailing slash until ResetPathCache.
 * When ORVAN_MAIL_HOME is set, it serves as both folders.
 */
#include "core/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/program_error.h"
#include "core/startup.h"
#include "core/text_codec.h"

namespace fs = std::filesystem;

namespace orv {

namespace {

std::optional<std::string> g_dataFolder;
std::optional<std::string> g_configFolder;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // An unset or empty variable gives the fallback, so HOME="" counts as unset.
    return value && *value ? value : fallback;
}

std::string HomeFolder() {
    return EnvOr("HOME", "/tmp");
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Creates the folder and its missing parents, each for the user alone, as the desktop's rules
// for its base folders ask.
void CreateFolders(const std::string& folder) {
    fs::path partial;
    // Iterating a path yields the root "/" first and then each name, so partial grows as "/",
    // "/home", "/home/u", and so on. Each level is made in turn, and a level that exists gives
    // EEXIST and is passed over.
    for (const fs::path& part : fs::path(folder)) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw ErrorFromErrno(errno, folder);
    }
    struct stat st {};
    // EEXIST is also accepted when a plain file has the name, so the result is checked to be a
    // directory.
    if (::stat(folder.c_str(), &st) != 0) throw ErrorFromErrno(errno, folder);
    if (!S_ISDIR(st.st_mode)) throw ErrorFromErrno(ENOTDIR, folder);
}

// The program's folders hold mail, settings and the key to the account passwords: one found
// open to other users is made private, and the user told.
void MakePrivate(const std::string& folder) {
    struct stat st {};
    // Nothing changes when stat fails or when no group or other permission bit is set.
    if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return;
    const std::string shown = StoredTextToUtf8(folder);
    // Mode 0700 clears every group and other bit and gives the owner full access.
    if (::chmod(folder.c_str(), 0700) == 0) {
        NoticeOnce("The folder " + shown +
                   " was open to other users; ORVAN Mail made it private, since it holds your "
                   "mail and settings.");
    } else {
        NoticeOnce("The folder " + shown +
                   " is open to other users, and ORVAN Mail could not make it private. It holds "
                   "your mail and settings.");
    }
}

std::string Prepared(const std::string& folder) {
    CreateFolders(folder);
    MakePrivate(folder);
    return WithSlash(folder);
}

std::string OwnFolder(const char* xdgVariable, const std::string& xdgDefault) {
    // ORVAN_MAIL_HOME is used as given, without "/orvan-mail" added, so data and config share that
    // one folder.
    if (const char* home = std::getenv("ORVAN_MAIL_HOME"); home && *home) return Prepared(home);
    return Prepared(EnvOr(xdgVariable, xdgDefault) + "/orvan-mail");
}

}  // namespace

std::string DataFolder() {
    // If OwnFolder throws, the cache stays empty and the next call tries again.
    if (!g_dataFolder) g_dataFolder = OwnFolder("XDG_DATA_HOME", HomeFolder() + "/.local/share");
    return *g_dataFolder;
}

std::string ConfigFolder() {
    if (!g_configFolder) g_configFolder = OwnFolder("XDG_CONFIG_HOME", HomeFolder() + "/.config");
    return *g_configFolder;
}

std::string ExecutablePath() {
    std::error_code ec;
    // On Linux, /proc/self/exe is a symbolic link to the running executable; any error gives an
    // empty path.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string ExecutableName() {
    std::string path = ExecutablePath();
    // stem drops the last extension and the folders: "/usr/bin/orvmail" gives "orvmail".
    return path.empty() ? "orvmail" : fs::path(path).stem().string();
}

std::string ProgramFilesFolder() {
    std::string exe = ExecutablePath();
    return exe.empty() ? std::string() : WithSlash(fs::path(exe).parent_path().string());
}

std::string FindProgramFile(const std::string& relativePath) {
    std::string beside = ProgramFilesFolder();
    std::error_code ec;
    if (!beside.empty()) {
        fs::path candidates[] = {fs::path(beside) / relativePath,
                                 fs::path(beside) / "../share/orvan-mail" / relativePath};
        for (const fs::path& candidate : candidates)
            if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    }
    return {};
}

std::string DataPath(const std::string& name) {
    return DataFolder() + name;
}

void ResetPathCache() {
    g_dataFolder.reset();
    g_configFolder.reset();
}

}  // namespace orv
