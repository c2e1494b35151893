// orvmail-cli compress and backup: the command-line twins of the folder menu's "&Compress" and
// the program's "backup:" command.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Saves small messages into Inbox-Work and runs the `compress` and `backup` commands on them. The
// tests check exit codes, the printed summary, the folder left behind and the files copied. A
// folder given as Inbox/Work is shown and stored under the base Inbox-Work.
std::string SourceOf(const std::string& subject) {
    return "From: Ann <ann@example.org>\r\nSubject: " + subject +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nText.\r\n";
}

void Save(const std::string& subject) {
    const std::string source = SourceOf(subject);
    MailMessage m = GetMailHeaders(source);
    // SaveMsg returns an empty string when the save succeeds.
    ASSERT_EQ(SaveMsg(m, source, "Inbox-Work"), "");
}

TEST(CliMaintenanceTest, CompressRemovesDeletedMessagesOnceAndKeepsTheCopies) {
    TempHome home;
    for (const char* subject : {"First", "Second", "Third"}) Save(subject);
    // Marks message number 3 deleted. The summary below expects the removed bytes to equal the
    // size of the "Second" source.
    DelMsg(3, "Inbox-Work");

    CliRun run = Cli({"compress", "Inbox/Work"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "Inbox-Work: compressed; 2 message(s) kept, 1 deleted message(s) and " +
                  std::to_string(SourceOf("Second").size()) + " byte(s) removed");
    EXPECT_EQ(ReadFolder("Inbox-Work").records, 2);
    // Compression keeps the old data file and index beside the new ones, as .bak and .ibk.
    EXPECT_TRUE(FileExists(home.file("Inbox-Work.bak")));
    EXPECT_TRUE(FileExists(home.file("Inbox-Work.ibk")));

    // A second run finds no deleted messages left, so it reports no unused size and still ends
    // with 0.
    run = Cli({"compress", "Inbox-Work"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Inbox-Work: There is no need to compress the folder (no unused size).\n");
    // An unknown folder fails with 1, while a missing folder argument is a usage error with 2.
    EXPECT_EQ(Cli({"compress", "Inbox-Nowhere"}).code, 1);
    EXPECT_EQ(Cli({"compress"}).code, 2);
}

TEST(CliMaintenanceTest, BackupCopiesAllMailOrOneFolder) {
    TempHome home;
    Save("First");
    CliRun run = Cli({"backup", home.file("backups/all")});
    EXPECT_EQ(run.code, 0) << run.err;
    // A backup of all mail holds the folder files, the settings and the readme.
    for (const char* name : {"Inbox-Work.idx", "Inbox-Work.001", "settings.reg", "!readme.txt"})
        EXPECT_TRUE(FileExists(home.file("backups/all/") + name)) << name;

    run = Cli({"backup", home.file("backups/one"), "Inbox/Work"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(FileExists(home.file("backups/one/Inbox-Work.idx")));
    // A backup of one folder copies only that folder's files, with no settings.
    EXPECT_FALSE(FileExists(home.file("backups/one/settings.reg")));

    // The target lies below a regular file, so the backup folder cannot be made and the run ends
    // with 1.
    run = Cli({"backup", home.file("Inbox-Work.001") + "/below"});
    EXPECT_EQ(run.code, 1);
}

}  // namespace
}  // namespace orv::test
