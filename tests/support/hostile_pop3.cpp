/*
 * Starts the hostile POP3 script as a child process. First it writes each message as a file in the
 * mail folder, with names that sort in order. It then removes any old port file, forks, and runs
 * python3 on the script with "--dir" and the misbehaviour options, sending the child's stderr to
 * pop3.log. The parent checks every 20 ms for up to 20 seconds for the port file the script
 * writes. The destructor kills and reaps the child, and mailbox reads the remaining files in name
 * order.
 */
#include "support/hostile_pop3.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/temp_home.h"

namespace orv::test {

namespace {

namespace fs = std::filesystem;

constexpr char kPython[] = "/usr/bin/python3";
constexpr auto kStartLimit = std::chrono::seconds(20);

std::string MailFolder(const std::string& folder) {
    return folder + "/mail";
}

// Names that keep the messages in their order when sorted.
std::string MessageName(std::size_t index) {
    char name[32];
    // Index 0 gives "uid-000001". The six-digit zero padding makes sorting by name match numeric
    // order.
    std::snprintf(name, sizeof name, "uid-%06zu", index + 1);
    return name;
}

}  // namespace

HostilePop3Server::HostilePop3Server(const std::string& folder,
                                     const std::vector<std::string>& messages,
                                     const std::vector<std::string>& misbehaviour)
    : folder_(folder) {
    fs::create_directories(MailFolder(folder_));
    for (std::size_t i = 0; i < messages.size(); ++i)
        TempHome::WriteFile(MailFolder(folder_) + "/" + MessageName(i), messages[i]);
    const std::string portFile = folder_ + "/pop3.port";
    // Removing the port file keeps one from an earlier run from being taken as this start's port.
    fs::remove(portFile);
    std::vector<std::string> args = {kPython, ORV_SOURCE_DIR "/tests/support/hostile_pop3.py",
                                     "--dir", folder_};
    args.insert(args.end(), misbehaviour.begin(), misbehaviour.end());
    const std::string log = folder_ + "/pop3.log";
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // The child exits with 126 if the log cannot be opened, or 127 if execv fails. The parent
        // then sees the child gone and throws with the log.
        if (std::freopen(log.c_str(), "a", stderr) == nullptr) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!fs::exists(portFile)) {
        // Gives up when the child has already exited or the deadline has passed. Either way the
        // child is killed and reaped before the throw.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_ ||
            std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error("the hostile POP3 server did not start: " +
                                     TempHome::ReadFile(log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port_ = static_cast<std::uint16_t>(std::stoi(TempHome::ReadFile(portFile)));
}

HostilePop3Server::~HostilePop3Server() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::vector<std::string> HostilePop3Server::mailbox() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(MailFolder(folder_)))
        names.push_back(entry.path().string());
    // The paths all share one folder, so sorting them orders the messages by their uid names.
    std::sort(names.begin(), names.end());
    std::vector<std::string> messages;
    for (const std::string& name : names) messages.push_back(TempHome::ReadFile(name));
    return messages;
}

}  // namespace orv::test
