#include "support/smtp_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_home.h"

namespace orv::test {

namespace {

namespace fs = std::filesystem;

// The system's interpreter, where the Debian package of aiosmtpd lives.
constexpr char kPython[] = "/usr/bin/python3";
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);

std::string ScriptPath() {
    return std::string(ORV_SOURCE_DIR) + "/tools/mailservers/smtp_server.py";
}

std::string SecurityArgument(SmtpServerOptions::Security security) {
    switch (security) {
        case SmtpServerOptions::Security::StartTls:
            return "starttls";
        case SmtpServerOptions::Security::Tls:
            return "tls";
        case SmtpServerOptions::Security::Plain:
            break;
    }
    return "plain";
}

std::vector<std::string> Arguments(const std::string& folder, const SmtpServerOptions& options) {
    std::vector<std::string> args = {kPython,  ScriptPath(), "--dir",
                                     folder,   "--security", SecurityArgument(options.security),
                                     "--drop", options.drop};
    if (options.security != SmtpServerOptions::Security::Plain) {
        args.insert(args.end(), {"--cert", options.certificateFile, "--key", options.keyFile});
    }
    if (options.authRequired) args.push_back("--auth-required");
    args.insert(args.end(), {"--auth-mechanisms", options.authMechanisms});
    if (options.refuseStartTls) args.push_back("--refuse-starttls");
    return args;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (std::freopen(logFile.c_str(), "a", stderr) == nullptr) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
}

bool Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

bool SmtpServer::Available() {
    return std::system((std::string(kPython) + " -c 'import aiosmtpd' >/dev/null 2>&1").c_str()) ==
           0;
}

SmtpServer::SmtpServer(const std::string& folder, const SmtpServerOptions& options)
    : folder_(folder) {
    fs::create_directories(folder_);
    std::string users;
    for (const auto& [name, password] : options.users) users += name + ":" + password + "\n";
    TempHome::WriteFile(folder_ + "/users", users);
    const std::string portFile = folder_ + "/smtpd.port";
    fs::remove(portFile);
    pid_ = Spawn(Arguments(folder_, options), folder_ + "/smtpd.log");
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!fs::exists(portFile)) {
        if (Exited(pid_) || std::chrono::steady_clock::now() > deadline) {
            const std::string log = TempHome::ReadFile(folder_ + "/smtpd.log");
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error("the SMTP server did not start: " + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port_ = static_cast<std::uint16_t>(std::stoi(TempHome::ReadFile(portFile)));
}

SmtpServer::~SmtpServer() {
    if (pid_ <= 0) return;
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

std::vector<std::string> SmtpServer::messages(const std::string& user) const {
    const fs::path folder = fs::path(folder_) / "mail" / user / "Maildir" / "new";
    std::vector<std::pair<fs::file_time_type, std::string>> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            files.emplace_back(entry.last_write_time(), entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> messages;
    for (const auto& file : files) messages.push_back(TempHome::ReadFile(file.second));
    return messages;
}

std::vector<std::string> SmtpServer::commands() const {
    std::vector<std::string> lines;
    std::ifstream transcript(folder_ + "/smtpd.transcript");
    for (std::string line; std::getline(transcript, line);) lines.push_back(line);
    return lines;
}

}  // namespace orv::test
