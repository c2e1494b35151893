/*
 * Runs a server program as a child process through fork and execv, with its stderr appended to a
 * log file. The constructor polls until the program writes its port file, then reads the port from
 * it; if the child exits or the time limit passes first, it kills and reaps the child and throws
 * with the log's contents. The destructor asks the child to stop with SIGTERM, then forces it with
 * SIGKILL after a grace period.
 */
#include "support/server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/temp_home.h"

namespace orv::test {

namespace {

namespace fs = std::filesystem;

constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);

pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    const pid_t pid = fork();
    // The parent returns here; only the child runs the code below.
    if (pid != 0) return pid;
    std::vector<char*> argv;
    // The const_cast is needed because execv takes char* const[]; the strings stay alive in the
    // child's copy of memory.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Appending stderr to the log lets a startup failure quote what the server printed; exit code
    // 126 marks a log that could not be opened.
    if (std::freopen(logFile.c_str(), "a", stderr) == nullptr) _exit(126);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the atexit handlers and stdio buffers the child
    // inherited from the test process.
    _exit(127);
}

bool Exited(pid_t pid) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and returns its pid, reaping it, once
    // it has ended.
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& logFile,
                             const std::string& portFile, const std::string& what) {
    // Removes a port file left by an earlier run, so it is not taken as a sign that the new server
    // is ready.
    fs::remove(portFile);
    pid_ = Spawn(args, logFile);
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    // Polls every 20 ms for up to kStartLimit (20 s).
    while (!fs::exists(portFile)) {
        if (Exited(pid_) || std::chrono::steady_clock::now() > deadline) {
            const std::string log = TempHome::ReadFile(logFile);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error(what + " did not start: " + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // std::stoi throws if the file does not start with a number.
    port_ = static_cast<std::uint16_t>(std::stoi(TempHome::ReadFile(portFile)));
}

ServerProcess::~ServerProcess() {
    if (pid_ <= 0) return;
    // SIGTERM first, polled every 20 ms for up to kStopLimit (5 s); then SIGKILL and a blocking
    // wait, so the child is always reaped.
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    while (!Exited(pid_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace orv::test
