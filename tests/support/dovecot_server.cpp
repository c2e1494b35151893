/*
 * Starts a Dovecot POP3 server for one test object. The constructor makes a short temporary folder
 * and runs the script's "start" command with the options as quoted arguments. It then reads the
 * POP3 ports from lines of the form NAME=number in the script's output. If starting fails, it runs
 * "stop" and throws with the output and the log. fill writes message files straight into a user's
 * Maildir, and mailbox reads back new/ and cur/. The destructor stops the server and removes the
 * folder.
 */
#include "support/dovecot_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orv::test {

namespace {

namespace fs = std::filesystem;

const std::string kScript = ORV_SOURCE_DIR "/tools/mailservers/dovecot.sh";

// Puts single quotes around the text for the shell command line; nothing inside is escaped.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Runs the command through the shell; its output (stdout and stderr) and whether it succeeded.
std::pair<bool, std::string> RunCommand(const std::string& command) {
    std::string output;
    // Stderr is redirected into the pipe, so the returned output includes the script's error
    // messages.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {false, "popen failed"};
    std::array<char, 4096> chunk{};
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
        output.append(chunk.data(), n);
    }
    // Success means pclose reports an exit status of 0.
    return {::pclose(pipe) == 0, output};
}

// Reads the number after the first "NAME=" in the output. For example, "POP3_PORT=11110" gives
// 11110. Returns 0 when the name is missing, and atoi also gives 0 when no digits follow.
std::uint16_t PortIn(const std::string& output, const std::string& name) {
    const std::size_t at = output.find(name + "=");
    if (at == std::string::npos) return 0;
    return static_cast<std::uint16_t>(std::atoi(output.c_str() + at + name.size() + 1));
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool DovecotServer::Available() {
    return ::access("/usr/sbin/dovecot", X_OK) == 0;
}

DovecotServer::DovecotServer(const DovecotOptions& options) {
    // Short, because Dovecot's sockets live in the folder.
    std::string pattern = "/tmp/orvdc-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    std::string command = Quoted(kScript) + " start " + Quoted(folder_);
    for (const auto& [user, password] : options.users) {
        command += " --user " + Quoted(user + ":" + password);
    }
    if (!options.certificateFile.empty()) {
        command +=
            " --cert " + Quoted(options.certificateFile) + " --key " + Quoted(options.keyFile);
    }
    if (!options.tls) command += " --no-tls";
    if (!options.oauth2Introspect.empty())
        command += " --oauth2 " + Quoted(options.oauth2Introspect);
    const auto [started, output] = RunCommand(command);
    pop3Port_ = PortIn(output, "POP3_PORT");
    pop3sPort_ = PortIn(output, "POP3S_PORT");
    // A zero POP3 port counts as a failed start even when the script itself succeeded.
    if (!started || pop3Port_ == 0) {
        RunCommand(Quoted(kScript) + " stop " + Quoted(folder_));
        throw std::runtime_error("Dovecot did not start: " + output + log());
    }
}

DovecotServer::~DovecotServer() {
    RunCommand(Quoted(kScript) + " stop " + Quoted(folder_));
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string DovecotServer::maildir(const std::string& user) const {
    return folder_ + "/mail/" + user + "/Maildir";
}

void DovecotServer::fill(const std::string& user, const std::vector<std::string>& messages) {
    // The files belong to whoever owns the Maildir (the `mail` user when the test runs as
    // root), so that Dovecot may move them from new/ to cur/.
    struct stat owner {};
    if (::stat(maildir(user).c_str(), &owner) != 0) throw std::runtime_error("no Maildir");
    for (const std::string& message : messages) {
        // Names look like "1700000000.M0P4242.orvtest" (for filled_ 0 and pid 4242). The counter
        // keeps names unique within one object.
        const std::string name = std::to_string(1700000000 + filled_) + ".M" +
                                 std::to_string(filled_) + "P" + std::to_string(::getpid()) +
                                 ".orvtest";
        ++filled_;
        const std::string temporary = maildir(user) + "/tmp/" + name;
        std::ofstream(temporary, std::ios::binary) << message;
        // A failed chown is tolerated unless the test runs as root.
        if (::chown(temporary.c_str(), owner.st_uid, owner.st_gid) != 0 && ::geteuid() == 0) {
            throw std::runtime_error("chown failed for " + temporary);
        }
        // The temporary stream is closed at the end of its statement, so the complete file appears
        // in new/ all at once through the rename.
        fs::rename(temporary, maildir(user) + "/new/" + name);
    }
}

void DovecotServer::empty(const std::string& user) {
    for (const char* sub : {"/new", "/cur"}) {
        // Removes only the entries directly inside new/ and cur/.
        for (const auto& entry : fs::directory_iterator(maildir(user) + sub)) fs::remove(entry);
    }
}

std::vector<std::string> DovecotServer::mailbox(const std::string& user) const {
    std::vector<std::string> messages;
    for (const char* sub : {"/new", "/cur"}) {
        for (const auto& entry : fs::directory_iterator(maildir(user) + sub)) {
            messages.push_back(ReadAll(entry.path()));
        }
    }
    return messages;
}

std::string DovecotServer::log() const {
    return ReadAll(folder_ + "/log/dovecot.log");
}

}  // namespace orv::test
