// orvmail-cli asks for the start-up password at the terminal, as the program asks at start,
// and refuses to work without a terminal to ask at.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "cli/cli_main.h"
#include "core/secrets/password_protection.h"
#include "core/settings/registry.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

struct ChildRun {
    int code = -1;
    std::string err;
};

// Runs "orvmail-cli folders" in a child: without a controlling terminal, or on a pseudo
// terminal where `typed` is entered.
ChildRun RunFolders(bool withTerminal, const std::string& typed) {
    int errPipe[2];
    if (pipe(errPipe) != 0) return {};
    int terminal = -1;
    const pid_t child = withTerminal ? forkpty(&terminal, nullptr, nullptr, nullptr) : fork();
    if (child == 0) {
        if (!withTerminal) setsid();  // a new session has no controlling terminal
        std::ostringstream out, err;
        const int code = cli::RunCli({"folders"}, out, err);
        const std::string text = err.str();
        if (write(errPipe[1], text.data(), text.size()) < 0) _exit(99);
        _exit(code);
    }
    close(errPipe[1]);
    if (withTerminal) {
        const std::string line = typed + "\n";
        EXPECT_EQ(write(terminal, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (terminal >= 0) close(terminal);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CliStartupPassword, IsAskedAtTheTerminalAndRequiredWithoutOne) {
    TempHome home;
    {
        ScriptedDesktop desk;
        desk.boxAnswers = {"1;Pa55 word", "1;Pa55 word"};
        SetPasswordProtection();
    }
    ASSERT_TRUE(PasswordProtectionOn());
    struct Case {
        bool terminal;
        std::string typed;
        int code;
        std::string errPart;
    };
    const Case cases[] = {
        {true, "Pa55 word", 0, ""},
        {true, "wrong", 1, "wrong password"},
        {false, "", 1, "run the command at a terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal ? "typed " + c.typed : "no terminal");
        const ChildRun run = RunFolders(c.terminal, c.typed);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    }

    // Without the settings (moved aside, or another config folder) the mail stays locked.
    std::remove(RegistryFilePath(RegRoot::CurrentUser).c_str());
    ResetRegistryCache();
    const ChildRun withoutSettings = RunFolders(false, "");
    EXPECT_EQ(withoutSettings.code, 1) << withoutSettings.err;
    EXPECT_NE(withoutSettings.err.find("run the command at a terminal"), std::string::npos);
}

TEST(CliStartupPassword, IsNotAskedWhenNoneIsSet) {
    TempHome home;
    const ChildRun run = RunFolders(false, "");
    EXPECT_EQ(run.code, 0) << run.err;
}

}  // namespace
}  // namespace orv::test
