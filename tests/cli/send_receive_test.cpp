// orvmail-cli accounts, fetch and send on a temporary data folder, against real servers on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli_run.h"
#include "core/accounts/accounts.h"
#include "core/activity_log.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "support/dovecot_server.h"
#include "support/smtp_server.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Runs orvmail-cli with the text as its stdin.
CliRun CliWithInput(const std::vector<std::string>& args, const std::string& input) {
    // Swaps std::cin's buffer rather than the process's stdin, so the text reaches only a command
    // run in this process that reads through std::cin.
    std::istringstream in(input);
    std::streambuf* const previous = std::cin.rdbuf(in.rdbuf());
    CliRun run = Cli(args);
    std::cin.rdbuf(previous);
    // Reading the input to its end can leave eof or fail set on std::cin, which would stay after
    // the buffer is put back and spoil the next read.
    std::cin.clear();
    return run;
}

std::vector<std::string> AddArgs(const std::string& name, const std::string& pop3,
                                 const std::string& user) {
    // The address is always the user name at example.org, and the password is always taken from
    // stdin.
    return {"accounts", "add", "--name", name, "--address",       user + "@example.org",
            "--pop3",   pop3,  "--user", user, "--password-stdin"};
}

// Reads each listed message's full source through its number and index record, in listing order.
std::vector<std::string> FolderSources(const std::string& folder) {
    std::vector<std::string> sources;
    for (const ListedMessage& m : ReadFolder(folder).messages)
        sources.push_back(ReadMessageSource(folder, m.number, m.record));
    return sources;
}

// Every file below the folder that holds the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
    // Reads each regular file below the folder in full, at any depth, and keeps the paths whose
    // contents hold the text anywhere.
    std::vector<std::string> holding;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() &&
            TempHome::ReadFile(entry.path().string()).find(text) != std::string::npos)
            holding.push_back(entry.path().string());
    return holding;
}

class SendReceiveCliTest : public ::testing::Test {
  protected:
    TempHome home;
};

TEST_F(SendReceiveCliTest, AccountsAddStoresWhatTheListShows) {
    TempHome::WriteFile(home.file("ca.pem"), "not read here");
    std::vector<std::string> args = AddArgs("Work", "pop.example.org:1110", "bob");
    for (const char* more : {"--pop3-security", "starttls", "--smtp", "smtp.example.org",
                             "--smtp-security", "tls", "--smtp-auth", "--keep", "--ca-file"})
        args.push_back(more);
    args.push_back(home.file("ca.pem"));
    // --smtp-auth is given without its own user or password, and the stored account shows the POP3
    // user and password taken for SMTP too.
    const CliRun work = CliWithInput(args, "s3cret word\n");
    ASSERT_EQ(work.code, 0) << work.err;
    EXPECT_EQ(work.out, "Added account k0000 \"Work\".\n");
    // The password ends in CR LF here and the account stores "pw", so both line-end characters are
    // dropped; the "[::1]" host given with no port is listed as ::1 with port 110.
    ASSERT_EQ(CliWithInput(AddArgs("Home", "[::1]", "ann"), "pw\r\n").code, 0);

    const CliRun list = Cli({"accounts"});
    // The SMTP host given without a port is listed with 465 under tls; keys follow the order of
    // adding, k0000 then k0001.
    EXPECT_EQ(list.out,
              "k0000\tWork\tbob@example.org\tpop3 pop.example.org:1110 starttls"
              "\tsmtp smtp.example.org:465 tls\tstandard\n"
              "k0001\tHome\tann@example.org\tpop3 ::1:110 plain\tsmtp -\n");

    const Account stored = ReadAccount("k0000", AccountReader::Run);
    EXPECT_EQ(stored.pop3Pass, "s3cret word");
    EXPECT_EQ(stored.smtpUsername, "bob");
    EXPECT_EQ(stored.smtpPassword, "s3cret word");
    EXPECT_TRUE(stored.included);
    // --keep turns deleteMail off; the second account, added without it, has it on.
    EXPECT_FALSE(stored.deleteMail);
    EXPECT_EQ(stored.caFile, home.file("ca.pem"));
    EXPECT_EQ(ReadAccount("k0001", AccountReader::Run).pop3Pass, "pw");
    EXPECT_TRUE(ReadAccount("k0001", AccountReader::Run).deleteMail);
    EXPECT_EQ(AccountCount(), 2);
    // The password is read back above, yet no file under the home holds it as plain text.
    EXPECT_EQ(FilesHolding(home.path(), "s3cret"), std::vector<std::string>{});
}

// The password has no option: it never stands on a command line that other users can read.
TEST_F(SendReceiveCliTest, AccountsAddRefusesWhatItCannotStore) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--password", "s3cret"},
        {"--pop3", "pop.example.org:99999"},
        {"--pop3-security", "ssl"},
        {"--ca-file", home.file("missing.pem")},
    };
    // Each wrong option must fail the add, and stderr must not echo the password read from stdin,
    // whatever the error; port 99999 is above 65535.
    for (const auto& extra : wrong) {
        std::vector<std::string> args = AddArgs("Work", "pop.example.org", "bob");
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = CliWithInput(args, "s3cret\n");
        EXPECT_NE(run.code, 0) << extra[0];
        EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
    }
    const CliRun noUser = CliWithInput(
        {"accounts", "add", "--name", "W", "--address", "a@b", "--pop3", "h", "--password-stdin"},
        "pw\n");
    // A missing --user is a usage error with code 2; afterwards no account key exists, so none of
    // the failed adds stored anything.
    EXPECT_EQ(noUser.code, 2);
    EXPECT_TRUE(AccountKeys().empty());
}

TEST_F(SendReceiveCliTest, FetchFilesTheMailAndReportsEachAccount) {
    if (!DovecotServer::Available()) GTEST_SKIP() << "Dovecot is not installed";
    DovecotOptions options;
    options.tls = false;
    options.users = {{"alice", "secret"}};
    DovecotServer server(options);
    // The second message has a line starting with a dot and a lone dot line, so the stored source
    // matches only if the POP3 dot handling gives back the exact bytes.
    const std::vector<std::string> mail = {
        "From: a@example.org\r\nSubject: one\r\n\r\nFirst\r\n",
        "From: b@example.org\r\nSubject: two\r\n\r\n..dotted\r\n.\r\n",
    };
    server.fill("alice", mail);
    const std::string pop3 = "127.0.0.1:" + std::to_string(server.pop3Port());
    ASSERT_EQ(CliWithInput(AddArgs("Local", pop3, "alice"), "secret\n").code, 0);

    OpenActivityLog();
    const CliRun fetched = Cli({"fetch"});
    CloseActivityLog();
    EXPECT_EQ(fetched.code, 0) << fetched.err;
    const std::string log = TempHome::ReadFile(ActivityLogPath());
    // The activity log records the USER command, yet neither it nor any other file under the home
    // holds the password.
    EXPECT_NE(log.find("USER alice"), std::string::npos) << log;
    EXPECT_EQ(FilesHolding(home.path(), "secret"), std::vector<std::string>{});
    EXPECT_EQ(fetched.out, "k0000 \"Local\": Receiving new mail from Local finished (2 new).\n");
    std::vector<std::string> inbox = FolderSources("Inbox");
    // Sorted so that the compare does not depend on the order in which the two messages are filed.
    std::sort(inbox.begin(), inbox.end());
    EXPECT_EQ(inbox, mail);
    // The account was added without --keep, so fetched mail is deleted from the server.
    EXPECT_TRUE(server.mailbox("alice").empty());

    ASSERT_EQ(CliWithInput(AddArgs("Wrong", pop3, "alice"), "guess\n").code, 0);
    const CliRun mixed = Cli({"fetch"});
    // One failing account makes the whole fetch exit 1 while the other account still reports its
    // result.
    EXPECT_EQ(mixed.code, 1);
    EXPECT_NE(mixed.out.find("k0000 \"Local\": Receiving new mail from Local finished (0 new).\n"),
              std::string::npos);
    EXPECT_NE(mixed.out.find("k0001 \"Wrong\": failed: Wrong password or user name"),
              std::string::npos)
        << mixed.out;

    // An account can be picked by its name written in other case; an unknown key fails with code
    // 1.
    EXPECT_EQ(Cli({"fetch", "local"}).code, 0);
    EXPECT_EQ(Cli({"fetch", "k0009"}).code, 1);
}

TEST_F(SendReceiveCliTest, APasswordInAnUnreachableKeyringIsReportedNotSent) {
    ASSERT_EQ(CliWithInput(AddArgs("Desk", "127.0.0.1:1", "bob"), "pw\n").code, 0);
    // The stored password is replaced by a keyring reference; the fetch reports that account's
    // failure on stdout and exits 1.
    WriteAccountValue("k0000", account_item::kPOP3Pass, "$keyring$Software/k0000/POP3Pass");
    const CliRun fetched = Cli({"fetch"});
    EXPECT_EQ(fetched.code, 1);
    EXPECT_NE(fetched.out.find("k0000 \"Desk\": failed: the password lies in the desktop's "
                               "keyring"),
              std::string::npos)
        << fetched.out;
}

TEST_F(SendReceiveCliTest, SendDeliversTheQueuedMail) {
    if (!SmtpServer::Available()) GTEST_SKIP() << "aiosmtpd is not installed";
    SmtpServerOptions options;
    options.users = {{"ann", "pw"}};
    SmtpServer server(home.file("smtp"), options);
    std::vector<std::string> args = AddArgs("Local", "127.0.0.1:1", "bob");
    args.push_back("--smtp");
    args.push_back("127.0.0.1:" + std::to_string(server.port()));
    ASSERT_EQ(CliWithInput(args, "pw\n").code, 0);
    // Send with an empty queue prints a fixed line, checked again at the end once delivery has
    // emptied the queue.
    EXPECT_EQ(Cli({"send"}).out, "No queued mail.\n");

    TempHome::WriteFile(home.file("body.txt"), "Hello Ann\n");
    const CliRun queued = Cli({"compose", "--account", "k0000", "--to", "ann@example.org",
                               "--subject", "Hi", "--body-file", home.file("body.txt"), "--queue"});
    ASSERT_EQ(queued.code, 0) << queued.err;
    // The account is picked by name; delivery puts the message in ann's mailbox and a copy in
    // Sent.
    const CliRun sent = Cli({"send", "Local"});
    EXPECT_EQ(sent.code, 0) << sent.err;
    EXPECT_EQ(sent.out, "k0000 \"Local\": Sending mail from Local finished.\n");
    ASSERT_EQ(server.messages("ann").size(), 1u);
    EXPECT_NE(server.messages("ann")[0].find("Hello Ann"), std::string::npos);
    EXPECT_EQ(FolderSources("Sent").size(), 1u);
    EXPECT_EQ(Cli({"send"}).out, "No queued mail.\n");
}

}  // namespace
}  // namespace orv::test
