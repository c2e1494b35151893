// orvmail-cli attachments: the list of a stored message's attachments, and saving them under
// safe names that never write over a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_run.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// One text body and four attachments: a named PDF, a shell script whose name climbs two
// directories, and two unnamed GIFs. The decoded sizes follow from the bodies: 8 bytes of
// "%PDF-1.7", 9 for "echo hi" plus its CR LF, and 5 for each GIF.
const std::string kMixedMessage =
    "From: anna@example.org\r\nTo: ben@example.net\r\nSubject: Files\r\n"
    "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
    "--b1\r\nContent-Type: text/plain\r\n\r\nSee the files.\r\n"
    "--b1\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"report.pdf\"\r\n\r\nJVBERi0xLjc=\r\n"
    "--b1\r\nContent-Type: application/x-sh\r\n"
    "Content-Disposition: attachment; filename=\"../../evil.sh\"\r\n\r\necho hi\r\n"
    "--b1\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lGODk=\r\n"
    "--b1\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lGODc=\r\n"
    "--b1--\r\n";

class AttachmentsCli : public ::testing::Test {
  protected:
    // Imported into a fresh Inbox, the message becomes number 2, which every test below addresses.
    void SetUp() override {
        TempHome::WriteFile(files.file("mixed.eml"), kMixedMessage);
        ASSERT_EQ(Cli({"import", "Inbox", files.file("mixed.eml")}).code, 0);
    }

    TempHome files;  // message files and saved attachments, apart from the data folder
    // Declared after files, so it is the TempHome made last, and the data folder follows the one
    // made last, as HomeOptionChoosesTheDataFolder shows.
    TempHome home;
};

TEST_F(AttachmentsCli, ListsNumberSafeNameTypeAndDecodedSize) {
    const CliRun run = Cli({"attachments", "Inbox", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Only the last part of "../../evil.sh" is kept, behind an "attachment." prefix. Unnamed parts
    // are called "attachment" with an extension taken from their type.
    EXPECT_EQ(run.out,
              "1\treport.pdf\tapplication/pdf\t8\n"
              "2\tattachment.evil.sh\tapplication/x-sh\t9\n"
              "3\tattachment.gif\timage/gif\t5\n"
              "4\tattachment.gif\timage/gif\t5\n");

    // The uuencoded fixture becomes message 3, and its parts list "uuencoded" as their type.
    const std::string fixture = std::string(ORV_FIXTURES_DIR) + "uuencoded_attachments.eml";
    ASSERT_EQ(Cli({"import", "Inbox", fixture}).code, 0);
    const CliRun uu = Cli({"attachments", "Inbox", "3"});
    EXPECT_EQ(uu.out, "1\tnotes.txt\tuuencoded\t28\n2\ttable.bin\tuuencoded\t3000\n");
}

TEST_F(AttachmentsCli, SavingNeverWritesOverAFileNorOutsideTheDirectory) {
    const std::string dir = files.file("out/deeper");
    fs::create_directories(dir);
    // An existing report.pdf forces the first save to pick a new name.
    TempHome::WriteFile(dir + "/report.pdf", "mine");

    const CliRun run = Cli({"attachments", "Inbox", "2", "--save", dir});
    ASSERT_EQ(run.code, 0) << run.err;
    // A clash puts " (2)" before the extension, both against a file already on disk and between
    // the two GIFs of the same message.
    EXPECT_EQ(run.out,
              "1\treport.pdf\tapplication/pdf\t8\tsaved as report (2).pdf\n"
              "2\tattachment.evil.sh\tapplication/x-sh\t9\tsaved as attachment.evil.sh\n"
              "3\tattachment.gif\timage/gif\t5\tsaved as attachment.gif\n"
              "4\tattachment.gif\timage/gif\t5\tsaved as attachment (2).gif\n");
    EXPECT_EQ(TempHome::ReadFile(dir + "/report.pdf"), "mine");
    EXPECT_EQ(TempHome::ReadFile(dir + "/report (2).pdf"), "%PDF-1.7");
    EXPECT_EQ(TempHome::ReadFile(dir + "/attachment (2).gif"), "GIF87");
    struct stat status {};
    ASSERT_EQ(stat((dir + "/attachment.evil.sh").c_str(), &status), 0);
    // The saved script has no execute bit for owner, group or others.
    EXPECT_EQ(status.st_mode & 0111, 0U);
    // The name out/deeper/../../evil.sh would resolve to files/evil.sh; neither that file nor
    // out/evil.sh may exist.
    EXPECT_FALSE(fs::exists(files.file("evil.sh")));
    EXPECT_FALSE(fs::exists(files.file("out/evil.sh")));

    // A missing directory is made with its parents.
    EXPECT_EQ(Cli({"attachments", "Inbox", "2", "--save", files.file("new/one")}).code, 0);
    EXPECT_EQ(TempHome::ReadFile(files.file("new/one/attachment.gif")), "GIF89");
}

TEST_F(AttachmentsCli, WrongArgumentsAndMessagesAreRefused) {
    // Usage mistakes exit 2. A message or folder that does not exist, or a save path below a
    // regular file, exits 1.
    EXPECT_EQ(Cli({"attachments", "Inbox"}).code, 2);
    EXPECT_EQ(Cli({"attachments", "Inbox", "2", "--save"}).code, 2);
    EXPECT_EQ(Cli({"attachments", "Inbox", "9"}).code, 1);
    EXPECT_EQ(Cli({"attachments", "Nowhere", "2"}).code, 1);
    TempHome::WriteFile(files.file("file"), "x");
    const CliRun blocked = Cli({"attachments", "Inbox", "2", "--save", files.file("file/sub")});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_NE(blocked.err.find("cannot save the attachments to directory"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
