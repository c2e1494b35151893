#include "core/browser_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <utility>

extern char** environ;

namespace orv {

namespace {

BrowserOpener& InstalledOpener() {
    static BrowserOpener opener;
    return opener;
}

// xdg-open hands the address to the desktop's browser and ends at once.
bool XdgOpen(const std::string& address) {
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void InstallBrowserOpener(BrowserOpener opener) {
    InstalledOpener() = std::move(opener);
}

bool OpenInBrowser(const std::string& address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) return false;
    if (InstalledOpener()) return InstalledOpener()(address);
    return XdgOpen(address);
}

}  // namespace orv
