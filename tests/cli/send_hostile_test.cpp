// orvmail-cli send against hostile SMTP servers on 127.0.0.1: every case ends with a summary
// line that says what happened and exit status 1, and the message stays queued.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "cli_run.h"
#include "store/folder_reader.h"
#include "support/hostile_smtp.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

class SendHostileTest : public ::testing::Test {
  protected:
    // An account whose SMTP server is the hostile one, and one message queued for it.
    void QueueFor(const HostileSmtpServer& server) {
        std::istringstream password("pw\n");
        std::streambuf* const previous = std::cin.rdbuf(password.rdbuf());
        const CliRun added =
            Cli({"accounts", "add", "--name", "Work", "--address", "bob@example.org", "--pop3",
                 "127.0.0.1:1", "--user", "bob", "--password-stdin", "--smtp",
                 "127.0.0.1:" + std::to_string(server.port())});
        std::cin.rdbuf(previous);
        ASSERT_EQ(added.code, 0) << added.err;
        TempHome::WriteFile(home.file("body.txt"), "Hello Ann\n");
        const CliRun queued =
            Cli({"compose", "--account", "k0000", "--to", "ann@example.org", "--subject", "Hi",
                 "--body-file", home.file("body.txt"), "--queue"});
        ASSERT_EQ(queued.code, 0) << queued.err;
    }

    static std::size_t Queued() { return ReadFolder("Outbox").messages.size(); }

    TempHome home;
};

TEST_F(SendHostileTest, EveryMisbehaviourFailsTheSendWithItsOwnText) {
    struct Case {
        Hostility hostility;
        std::string summary;  // the line on stdout
        std::string error;    // found in stderr
    };
    const std::string refused =
        "k0000 \"Work\": failed: the server refused 1 of 1 message; refused mail stays in the "
        "Outbox\n";
    const Case cases[] = {
        {Hostility::RefusesRecipients, refused,
         "refused recipient ann@example.org (\"550 5.1.1 No such user here\")"},
        {Hostility::RefusesEndOfText, refused,
         "refused e-mail 1 (\"451 4.3.0 Error: queue file write error\")"},
        {Hostility::EndlessContinuation,
         "k0000 \"Work\": failed: The server 127.0.0.1 sent a reply of more than 500 lines or 64 "
         "KB; the connection was closed\n",
         "1 of 1 orders failed"},
        {Hostility::HugeLine,
         "k0000 \"Work\": failed: The server 127.0.0.1 sent a line longer than 4 MB; the "
         "connection was closed\n",
         "1 of 1 orders failed"},
    };
    for (const Case& c : cases) {
        TempHome fresh;
        HostileSmtpServer server(c.hostility);
        QueueFor(server);
        const CliRun sent = Cli({"send"});
        EXPECT_EQ(sent.code, 1) << c.summary;
        EXPECT_EQ(sent.out, c.summary);
        EXPECT_NE(sent.err.find(c.error), std::string::npos) << sent.err;
        EXPECT_EQ(Queued(), 1u) << c.summary;
    }
}

// Takes a minute: nobody at the command line can answer the question whether to go on waiting.
TEST_F(SendHostileTest, ASilentServerEndsTheSendAfterAMinuteSayingSo) {
    HostileSmtpServer server(Hostility::SilentAfterGreeting);
    QueueFor(server);
    const CliRun sent = Cli({"send"});
    EXPECT_EQ(sent.code, 1);
    EXPECT_EQ(sent.out, "k0000 \"Work\": failed: the server did not answer for 60 seconds\n");
    EXPECT_EQ(Queued(), 1u);
}

}  // namespace
}  // namespace orv::test
