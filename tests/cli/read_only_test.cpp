// orvmail-cli on a data folder that cannot be written (a write-protected medium, a folder of
// another user): reading commands work, and a command that has to write says it failed.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "cli_run.h"
#include "message/mail_headers.h"
#include "store/folder_lock.h"
#include "store/message_store.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// The user the child runs as when the tests run as root, whom permissions never stop.
constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& bytes) {
    const std::size_t size = bytes.size();
    if (::write(fd, &size, sizeof size) != sizeof size) ::_exit(98);
    if (::write(fd, bytes.data(), size) != static_cast<ssize_t>(size)) ::_exit(98);
}

std::string ReadAll(int fd) {
    std::size_t size = 0;
    if (::read(fd, &size, sizeof size) != sizeof size) return "";
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

void GiveToNobody(const std::string& path) {
    if (::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << path;
}

// Makes the folder and everything in it read-only for the user the child runs as, as on a
// write-protected medium: no file can be written or created, not even the store's lock file.
void WriteProtect(const std::string& folder) {
    fs::remove(folder + kFolderLockFile);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        GiveToNobody(entry.path().string());
        fs::permissions(entry.path(), readOnly);
    }
    GiveToNobody(folder);
    fs::permissions(
        folder, readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
}

// Runs orvmail-cli in a child process (as nobody when the tests run as root).
CliRun CliWithoutWriteAccess(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {-1, "", "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(99);
        const CliRun run = Cli(args);
        WriteAll(pipeFds[1], std::to_string(run.code));
        WriteAll(pipeFds[1], run.out);
        WriteAll(pipeFds[1], run.err);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    CliRun run{-1, "", ""};
    const std::string code = ReadAll(pipeFds[0]);
    run.out = ReadAll(pipeFds[0]);
    run.err = ReadAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!code.empty()) run.code = std::stoi(code);
    return run;
}

class ReadOnlyTest : public ::testing::Test {
  protected:
    ReadOnlyTest() {
        const std::string source =
            "From: Ann <ann@example.org>\r\nSubject: Kept\r\n"
            "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nText.\r\n";
        MailMessage m = GetMailHeaders(source);
        EXPECT_EQ(SaveMsg(m, source, "Inbox"), "");
        std::istringstream password("pw\n");
        std::streambuf* const previous = std::cin.rdbuf(password.rdbuf());
        EXPECT_EQ(Cli({"accounts", "add", "--name", "Work", "--address", "bob@example.org",
                       "--pop3", "127.0.0.1:1", "--user", "bob", "--password-stdin"})
                      .code,
                  0);
        std::cin.rdbuf(previous);
        WriteProtect(home.path());
    }
    ~ReadOnlyTest() override {
        fs::permissions(home.path(), fs::perms::owner_all, fs::perm_options::add);
    }

    TempHome home;
};

TEST_F(ReadOnlyTest, ReadingCommandsWork) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list", "Inbox"},
                                                 {"show", "Inbox", "2"},
                                                 {"check", "Inbox"},
                                                 {"accounts"}}) {
        const CliRun run = CliWithoutWriteAccess(args);
        EXPECT_EQ(run.code, 0) << args[0] << ": " << run.err;
        EXPECT_FALSE(run.out.empty()) << args[0];
    }
}

TEST_F(ReadOnlyTest, ASettingThatCannotBeSavedFailsTheCommand) {
    std::vector<std::string> args = {
        "accounts", "add",         "--name", "Home", "--address",       "ann@example.org",
        "--pop3",   "127.0.0.1:1", "--user", "ann",  "--password-stdin"};
    // The child reads the password from its stdin, a file outside the data folder.
    char passwordPath[] = "/tmp/orv-password-XXXXXX";
    const int passwordFd = ::mkstemp(passwordPath);
    ASSERT_GE(passwordFd, 0);
    ::unlink(passwordPath);
    ASSERT_EQ(::write(passwordFd, "pw\n", 3), 3);
    ::lseek(passwordFd, 0, SEEK_SET);
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(passwordFd, STDIN_FILENO);
    const CliRun run = CliWithoutWriteAccess(args);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ::close(passwordFd);

    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find("Added account"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("the account was not saved"), std::string::npos) << run.err;
    EXPECT_EQ(Cli({"accounts"}).out.find("Home"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
