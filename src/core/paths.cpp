#include "core/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/program_error.h"
#include "core/text_codec.h"

namespace fs = std::filesystem;

namespace orv {

namespace {

std::optional<std::string> g_dataFolder;
std::optional<std::string> g_configFolder;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string HomeFolder() {
    return EnvOr("HOME", "/tmp");
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Creates the folder (and its parents) readable by the user alone.
std::string Prepared(const std::string& folder) {
    std::error_code ec;
    bool existed = fs::is_directory(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) throw ErrorFromSystemError(ec);
    if (!existed) ::chmod(folder.c_str(), 0700);
    return WithSlash(folder);
}

std::string OwnFolder(const char* xdgVariable, const std::string& xdgDefault) {
    if (const char* home = std::getenv("ORVAN_MAIL_HOME"); home && *home) return Prepared(home);
    return Prepared(EnvOr(xdgVariable, xdgDefault) + "/orvan-mail");
}

}  // namespace

std::string DataFolder() {
    if (!g_dataFolder) g_dataFolder = OwnFolder("XDG_DATA_HOME", HomeFolder() + "/.local/share");
    return *g_dataFolder;
}

std::string ConfigFolder() {
    if (!g_configFolder) g_configFolder = OwnFolder("XDG_CONFIG_HOME", HomeFolder() + "/.config");
    return *g_configFolder;
}

std::string ExecutablePath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string ExecutableName() {
    std::string path = ExecutablePath();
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

std::string DataPath(const std::string& cp1252Name) {
    return DataFolder() + Cp1252ToUtf8(cp1252Name);
}

void ResetPathCache() {
    g_dataFolder.reset();
    g_configFolder.reset();
}

}  // namespace orv
