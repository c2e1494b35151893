// orvmail-cli end to end on a temporary data folder: import, list, show, headers, export,
// and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli_main.h"
#include "cli/commands.h"
#include "cli/mboxrd.h"
#include "cli/message_file.h"
#include "cli/received_headers.h"
#include "cli_run.h"
#include "core/date_values.h"
#include "core/helpers.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/message_props.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// A CR LF message of type application/pdf, so it is flagged as having an attachment. Its body line
// starting "From " is one that mboxrd export has to quote.
const std::string kCrLfMessage =
    "From: Ann Example <ann@example.org>\r\nTo: Bob <bob@example.org>\r\n"
    "Subject: Quarterly figures\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n"
    "Content-Type: application/pdf\r\n\r\n%PDF\r\nFrom the start\r\n";
// Uses bare LF line ends, which are stored and exported as CR LF.
const std::string kLfMessage =
    "From: carol@example.org\nSubject: Plain\nContent-Type: text/plain\n\nline one\nline two\n";

// Members are built in order, so home, the last TempHome made, is the data folder the commands act
// on.
class CliTest : public ::testing::Test {
  protected:
    // Writes a message file outside the data folder and returns its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        TempHome::WriteFile(files.file(name), bytes);
        return files.file(name);
    }

    TempHome files;  // message files and exports, apart from the data folder
    TempHome home;   // the data folder (ORVAN_MAIL_HOME)
};

TEST_F(CliTest, ImportThenExportGivesBackTheSameBytes) {
    const std::string crlf = WriteFile("a.eml", kCrLfMessage);
    const std::string lf = WriteFile("b.eml", kLfMessage);
    // In a fresh folder the two files become messages 2 and 3.
    CliRun run = Cli({"import", "Inbox", crlf, lf});
    ASSERT_EQ(run.code, 0) << run.err;

    run = Cli({"export", "Inbox", files.file("out")});
    ASSERT_EQ(run.code, 0) << run.err;
    // Export names each file by its message number in five digits, and the CR LF message comes
    // back byte for byte.
    EXPECT_EQ(TempHome::ReadFile(files.file("out/00002.eml")), kCrLfMessage);
    EXPECT_EQ(TempHome::ReadFile(files.file("out/00003.eml")),
              "From: carol@example.org\r\nSubject: Plain\r\nContent-Type: text/plain\r\n\r\n"
              "line one\r\nline two\r\n");

    run = Cli({"show", "Inbox", "2"});
    EXPECT_EQ(run.out, kCrLfMessage);
}

TEST_F(CliTest, ImportStoresUnreadReceivedMessagesAndListShowsThem) {
    ASSERT_EQ(
        Cli({"import", "Inbox", WriteFile("a.eml", kCrLfMessage), WriteFile("b.eml", kLfMessage)})
            .code,
        0);
    // Imported messages count as unread received mail, so both add to Unread.
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 2);
    // The From property holds only the display name.
    EXPECT_EQ(Trim(GetMessageProperty(2, "From", "Inbox")), "Ann Example");
    // RDate has twelve digits, year down to minute, as "202406011200" shows in the next test.
    EXPECT_EQ(Trim(GetMessageProperty(2, "RDate", "Inbox")).size(), 12u);

    const CliRun run = Cli({"list", "Inbox"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // A list line starts with the number, then U for unread, then A for an attachment or - for
    // none. The PDF message is flagged and the plain one is not.
    EXPECT_TRUE(first.starts_with("2\tU\tA\t")) << first;
    EXPECT_TRUE(first.ends_with("\tAnn Example\tQuarterly figures")) << first;
    EXPECT_TRUE(second.starts_with("3\tU\t-\t")) << second;
}

TEST_F(CliTest, ReceivedHeadersFollowTheReceiveRules) {
    const DateValue now = MakeDateValue(2024, 6, 1, 12, 0);
    // A Date after now is not trusted: Date becomes now's short date and time, RDate becomes now
    // in year-to-minute digits, and the message stays unread.
    const MailMessage future =
        cli::ReceivedHeaders("Date: Tue, 1 Jan 2030 10:00:00 +0000\r\nSubject: x\r\n\r\n", now);
    EXPECT_EQ(future.Date, ShortDate(now) + " " + ShortTime(now));
    EXPECT_EQ(future.RDate, "202406011200");
    EXPECT_EQ(future.Read, 0);

    // Alternative and related multiparts, in any letter case, count as no attachment, while mixed
    // and application/pdf do. With no type given, a uuencode "begin" line counts, in either case,
    // but only at the start of a line.
    struct Case {
        const char* contentType;
        const char* body;
        bool attachment;
    } cases[] = {
        {"text/plain", "", false},
        {"multipart/alternative; boundary=x", "", false},
        {"Multipart/Related; boundary=x", "", false},
        {"multipart/mixed; boundary=x", "", true},
        {"application/pdf", "", true},
        {"", "text\r\nbegin 666 file.zip\r\n", true},
        {"", "text\r\nBEGIN 666 file.zip\r\n", true},
        {"", "not at a line start: begin 666 file.zip\r\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasAttachment(c.contentType, std::string("Subject: x\r\n\r\n") + c.body),
                  c.attachment)
            << c.contentType << " / " << c.body;
}

TEST_F(CliTest, HeadersOfAFileAndOfAStoredMessage) {
    const std::string file = WriteFile("b.eml", kLfMessage);
    // The HeaderLength checked below is measured on the CR LF form: header lines of 25 + 16 + 26
    // bytes plus 2 for the empty line give 69, the offset of "line one".
    CliRun run = Cli({"headers", "--file", file});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Subject: Plain\n"), std::string::npos);
    EXPECT_NE(run.out.find("ContentType: text/plain\n"), std::string::npos);
    // Bare LF read as CR LF: the header block ends after the CR LF of the empty line.
    EXPECT_NE(
        run.out.find("HeaderLength: " +
                     std::to_string(cli::WithCrLfLineEnds(kLfMessage).find("line one")) + "\n"),
        std::string::npos);

    ASSERT_EQ(Cli({"import", "Inbox", file}).code, 0);
    // Stored messages also print their flags; Read is set by hand here to see it come back.
    WriteMessageProperty(2, "Read", "1", "Inbox");
    run = Cli({"headers", "Inbox", "2"});
    EXPECT_NE(run.out.find("Read: 1\n"), std::string::npos);
    EXPECT_NE(run.out.find("Attachment: 0\n"), std::string::npos);
}

TEST_F(CliTest, ExportAsMboxrd) {
    ASSERT_EQ(Cli({"import", "Inbox", WriteFile("a.eml", kCrLfMessage)}).code, 0);
    // A fixed RDate makes the date of the From_ line known: 202401021530 prints as "Tue Jan  2
    // 15:30:00 2024".
    WriteMessageProperty(2, "RDate", "202401021530", "Inbox");
    const std::string mbox = files.file("all.mbox");
    ASSERT_EQ(Cli({"export", "Inbox", "--mbox", mbox}).code, 0);
    // In mboxrd output, each message gets a From_ line with the sender's address and LF line ends.
    // The body's "From " line gets a ">" in front, and an empty line follows each message.
    EXPECT_EQ(TempHome::ReadFile(mbox),
              "From ann@example.org Tue Jan  2 15:30:00 2024\n"
              "From: Ann Example <ann@example.org>\nTo: Bob <bob@example.org>\n"
              "Subject: Quarterly figures\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n"
              "Content-Type: application/pdf\n\n%PDF\n>From the start\n\n");
    // With no sender and a zero date, the From_ line reads MAILER-DAEMON and 30 Dec 1899. Lines
    // already starting ">From" gain one more ">", and "From" with no space after it is left alone.
    EXPECT_EQ(cli::MboxrdEntry("X: y\r\n\r\n>From a\r\n>>From b\r\nFrom\r\n", "", 0.0),
              "From MAILER-DAEMON Sat Dec 30 00:00:00 1899\n"
              "X: y\n\n>>From a\n>>>From b\nFrom\n\n");
}

TEST_F(CliTest, DeletedMessagesAreNeitherShownNorExported) {
    ASSERT_EQ(
        Cli({"import", "Inbox", WriteFile("a.eml", kCrLfMessage), WriteFile("b.eml", kLfMessage)})
            .code,
        0);
    // Deleted hides message 2 from show, which exits 1, and from export, while message 3 is still
    // written.
    WriteMessageProperty(2, "Deleted", "1", "Inbox");
    EXPECT_EQ(Cli({"show", "Inbox", "2"}).code, 1);
    ASSERT_EQ(Cli({"export", "Inbox", files.file("out")}).code, 0);
    EXPECT_FALSE(std::filesystem::exists(files.file("out/00002.eml")));
    EXPECT_TRUE(std::filesystem::exists(files.file("out/00003.eml")));
}

TEST_F(CliTest, FoldersShowsTheTreeWithCounts) {
    // A '-' in a data file name nests the folder: Inbox-Work lists as Work under Inbox, with its
    // unread count. After the tab comes the name to pass to commands.
    CreateNewDataFile("Inbox-Work");
    SetFolderProp("Inbox-Work", "Unread", 3);
    const CliRun run = Cli({"folders"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "ORVAN Mail\n  Inbox\tInbox\n    Work (3)\tInbox-Work\n  Outbox\tOutbox\n"
              "  Drafts\tDrafts\n  Sent\tSent\n  Trash\tTrash\n");
    // Commands also take the path in its slash form.
    EXPECT_EQ(Cli({"list", "Inbox/Work"}).code, 0);
}

TEST_F(CliTest, Utf8TextIsPrintedAsItIs) {
    const std::string folder = "\xE6\x97\xA5\xE6\x9C\xAC";  // a folder in Japanese
    const std::string subject =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
        "\xE2\x82\xAC";
    std::string longSubject;
    // A subject of 120 three-byte characters, 360 bytes, which the list has to print whole.
    for (int i = 0; i < 120; ++i) longSubject += "\xE8\xAA\x9E";
    CreateNewDataFile("Inbox-" + folder);
    const auto message = [](const std::string& text) {
        return "From: J\xC3\xBCrgen <j@example.org>\r\nSubject: " + text +
               "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nbody\r\n";
    };
    ASSERT_EQ(Cli({"import", "Inbox/" + folder, WriteFile("a.eml", message(subject)),
                   WriteFile("b.eml", message(longSubject))})
                  .code,
              0);

    CliRun run = Cli({"list", "Inbox/" + folder});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\tJ\xC3\xBCrgen\t" + subject + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\t" + longSubject + "\n"), std::string::npos) << run.out;
    // headers accepts the data file name with '-' as well as the slash path that list took.
    run = Cli({"headers", "Inbox-" + folder, "2"});
    EXPECT_NE(run.out.find("Subject: " + subject + "\n"), std::string::npos) << run.out;
    run = Cli({"folders"});
    EXPECT_NE(run.out.find("    " + folder + " (2)\tInbox-" + folder + "\n"), std::string::npos)
        << run.out;
}

TEST_F(CliTest, ErrorsExitNonZeroWithAClearMessage) {
    ASSERT_EQ(Cli({"import", "Inbox", WriteFile("a.eml", kCrLfMessage)}).code, 0);
    // Runtime failures exit 1 and usage errors exit 2. There is no message 1, because a folder's
    // first message is number 2.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"list", "Nowhere"}, 1, "there is no folder \"Nowhere\""},
        {{"show", "Inbox", "x2"}, 1, "\"x2\" is not a message number"},
        {{"show", "Inbox", "1"}, 1, "folder \"Inbox\" has no message 1"},
        {{"show", "Inbox", "3"}, 1, "folder \"Inbox\" has no message 3"},
        {{"headers", "--file", files.file("missing.eml")}, 1, "cannot read"},
        {{"import", "Inbox", WriteFile("ok.eml", kLfMessage), files.file("missing.eml")},
         1,
         "cannot read"},
        {{"show", "Inbox"}, 2, "show takes FOLDER and N"},
        {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {{"--home"}, 2, "--home needs a folder"},
    };
    // After these runs, the failing import with one good and one missing file still leaves the
    // index at two records, the length it had after the single import at the top.
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.code, c.code) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The failed import stored nothing, not even its readable file.
    EXPECT_EQ(FileSizeOrZero(IndexPath("Inbox")), 2 * static_cast<std::int64_t>(kRecordSize));
}

TEST_F(CliTest, EveryCommandHasHelp) {
    // Each registered command answers --help with exit 0 and a usage line that names it; a run
    // with no arguments is a usage error.
    for (const cli::Command* command : cli::AllCommands()) {
        const CliRun run = Cli({command->name, "--help"});
        EXPECT_EQ(run.code, 0);
        EXPECT_TRUE(run.out.starts_with("Usage: orvmail-cli " + command->name)) << run.out;
    }
    EXPECT_EQ(Cli({"--help"}).code, 0);
    EXPECT_EQ(Cli({}).code, 2);
}

TEST_F(CliTest, HomeOptionChoosesTheDataFolder) {
    // other is made after home, so it becomes the data folder and Inbox-Elsewhere lands there.
    // --home points a single run at either folder.
    TempHome other;
    CreateNewDataFile("Inbox-Elsewhere");
    const CliRun run = Cli({"--home", home.path(), "folders"});
    EXPECT_EQ(run.out.find("Elsewhere"), std::string::npos);
    EXPECT_NE(Cli({"--home", other.path(), "folders"}).out.find("Elsewhere"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
