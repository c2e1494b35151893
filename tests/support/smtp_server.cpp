/*
 * Starts the Python SMTP test server through ServerProcess, with command-line arguments built from
 * SmtpServerOptions, after writing a users file into the data folder. The server's files in that
 * folder are how a test reads back what happened: the log, the port file, a Maildir per recipient
 * and a transcript of commands. messages() reads a user's new Maildir files, ordered by
 * modification time, and commands() reads the transcript line by line. Available() checks whether
 * the interpreter can import aiosmtpd, so a test can skip when it cannot.
 */
#include "support/smtp_server.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_home.h"

namespace orv::test {

namespace {

namespace fs = std::filesystem;

// The system's interpreter, where the Debian package of aiosmtpd lives.
constexpr char kPython[] = "/usr/bin/python3";

std::string ScriptPath() {
    // The script is found through the source tree named by ORV_SOURCE_DIR, not the working
    // directory.
    return std::string(ORV_SOURCE_DIR) + "/tools/mailservers/smtp_server.py";
}

std::string SecurityArgument(SmtpServerOptions::Security security) {
    switch (security) {
        case SmtpServerOptions::Security::StartTls:
            return "starttls";
        case SmtpServerOptions::Security::Tls:
            return "tls";
        case SmtpServerOptions::Security::Plain:
            // Plain breaks out to the shared return below, which also covers any value not listed.
            break;
    }
    return "plain";
}

std::vector<std::string> Arguments(const std::string& folder, const SmtpServerOptions& options) {
    // Every run passes --dir, --security and --drop. The defaults give "--security plain --drop
    // none" and later "--auth-mechanisms LOGIN,PLAIN".
    std::vector<std::string> args = {kPython,  ScriptPath(), "--dir",
                                     folder,   "--security", SecurityArgument(options.security),
                                     "--drop", options.drop};
    // Certificate and key are passed only for starttls and tls; with Plain they are ignored even
    // when set.
    if (options.security != SmtpServerOptions::Security::Plain) {
        args.insert(args.end(), {"--cert", options.certificateFile, "--key", options.keyFile});
    }
    if (options.authRequired) args.push_back("--auth-required");
    // The mechanisms are always passed, even when authRequired is false.
    args.insert(args.end(), {"--auth-mechanisms", options.authMechanisms});
    if (options.refuseStartTls) args.push_back("--refuse-starttls");
    if (!options.oauth2Introspect.empty()) {
        args.insert(args.end(), {"--oauth2-introspect", options.oauth2Introspect});
    }
    return args;
}

}  // namespace

bool SmtpServer::Available() {
    // std::system runs the check through the shell with all output discarded; an exit status of 0
    // means the import worked.
    return std::system((std::string(kPython) + " -c 'import aiosmtpd' >/dev/null 2>&1").c_str()) ==
           0;
}

SmtpServer::SmtpServer(const std::string& folder, const SmtpServerOptions& options)
    : folder_(folder) {
    fs::create_directories(folder_);
    std::string users;
    // One "name:password" line per user: {{"alice", "secret"}} gives "alice:secret\n".
    for (const auto& [name, password] : options.users) users += name + ":" + password + "\n";
    TempHome::WriteFile(folder_ + "/users", users);
    // ServerProcess blocks until the port file appears; if it throws, the exception leaves this
    // constructor.
    process_ = std::make_unique<ServerProcess>(Arguments(folder_, options), folder_ + "/smtpd.log",
                                               folder_ + "/smtpd.port", "the SMTP server");
}

// Destroying process_ stops the server; the data folder is kept.
SmtpServer::~SmtpServer() = default;

std::uint16_t SmtpServer::port() const {
    return process_->port();
}

std::vector<std::string> SmtpServer::messages(const std::string& user) const {
    // A missing folder, such as for a user who got no mail, gives an empty list.
    const fs::path folder = fs::path(folder_) / "mail" / user / "Maildir" / "new";
    std::vector<std::pair<fs::file_time_type, std::string>> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            files.emplace_back(entry.last_write_time(), entry.path().string());
        }
    }
    // The pairs sort by write time first, then by path, so files with equal times come out in name
    // order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> messages;
    for (const auto& file : files) messages.push_back(TempHome::ReadFile(file.second));
    return messages;
}

std::vector<std::string> SmtpServer::commands() const {
    std::vector<std::string> lines;
    // A missing transcript gives an empty list.
    std::ifstream transcript(folder_ + "/smtpd.transcript");
    for (std::string line; std::getline(transcript, line);) lines.push_back(line);
    return lines;
}

}  // namespace orv::test
