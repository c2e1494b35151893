// Taking message files and folder files from elsewhere into the store: the imported message's
// index values, the folders that refuse it, and the name, place and files of an imported folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "message/mail_date.h"
#include "message/received_record.h"
#include "store/folder_files.h"
#include "store/folder_import.h"
#include "store/folder_reader.h"
#include "store/message_import.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// A Date header earlier than the fixed now used below, so an import keeps it as the sent moment.
const std::string kSentLongAgo = "Mon, 7 Dec 2026 10:00:00 +0000";

// Builds a minimal message with a fixed From and a Subject of Hello. The caller's headers must end
// in CRLF so the appended CRLF forms the blank line before the body, and an empty argument leaves
// no Date or Content-Type at all.
std::string Message(const std::string& headers) {
    return "From: Ann <ann@example.org>\r\nSubject: Hello\r\n" + headers + "\r\nBody\r\n";
}

// Collects subjects in the order ReadFolder lists them, so a test checks what the folder actually
// shows rather than what the import reported.
std::vector<std::string> Subjects(const std::string& base) {
    std::vector<std::string> subjects;
    for (const ListedMessage& message : ReadFolder(base).messages)
        subjects.push_back(message.subject);
    return subjects;
}

// Fixture for tests that write into the store; home also supplies the paths for files made outside
// it.
class ImportTest : public ::testing::Test {
  protected:
    TempHome home;
    ScriptedDesktop desk;
};

TEST(ReceivedRecordTest, DateAndReceiptAreTheSentMomentButNeverLaterThanNow) {
    const DateValue now = MakeDateValue(2026, 12, 13, 8, 30);
    const DateValue sent = GetDateByHeader(kSentLongAgo, true);
    // A sent moment before now is kept, and Date and RDate are both derived from it.
    const MailMessage past = ReceivedRecord(Message("Date: " + kSentLongAgo + "\r\n"), now);
    EXPECT_EQ(past.Date, ShortDate(sent) + " " + ShortTime(sent));
    EXPECT_EQ(past.RDate, RDate(sent));

    // A Date after now is clamped, so both fields fall back to now.
    const MailMessage future =
        ReceivedRecord(Message("Date: Tue, 1 Jan 2030 10:00:00 +0000\r\n"), now);
    EXPECT_EQ(future.Date, ShortDate(now) + " " + ShortTime(now));
    // RDate is the zero-padded year, month, day, hour and minute of now, run together.
    EXPECT_EQ(future.RDate, "202612130830");
}

TEST(ReceivedRecordTest, AttachmentFlagFollowsTheContentTypeOrAUuencodedFile) {
    const DateValue now = MakeDateValue(2026, 12, 13);
    // Mixed multipart and a non-text single part count as attachments; alternative multipart, text
    // and a missing header do not.
    const std::pair<std::string, int> cases[] = {
        {"Content-Type: multipart/mixed; boundary=x\r\n", 1},
        {"Content-Type: application/pdf\r\n", 1},
        {"Content-Type: multipart/alternative; boundary=x\r\n", 0},
        {"Content-Type: text/html\r\n", 0},
        {"", 0},
    };
    for (const auto& [header, flag] : cases)
        EXPECT_EQ(ReceivedRecord(Message(header), now).Attachment, flag) << header;
    // A uuencoded begin line in the body sets the flag even with no Content-Type.
    const std::string uuencoded = Message("") + "begin 666 a.bin\r\n`\r\nend\r\n";
    EXPECT_EQ(ReceivedRecord(uuencoded, now).Attachment, 1);
}

TEST_F(ImportTest, OutboxAndDraftsTakeOnlyMessagesWaitingToBeSent) {
    const std::string ordinary = Message("Date: " + kSentLongAgo + "\r\n");
    const std::string unsent = Message("X-Unsent: 1;k0000\r\n");
    const DateValue now = Now();
    // Both folders start empty, so a refusal is shown by the subject list staying empty, and the
    // later import by exactly one entry.
    for (const std::string folder : {"Outbox", "Drafts"}) {
        EXPECT_EQ(ImportMessage(ordinary, folder, now).outcome, ImportOutcome::Refused);
        EXPECT_TRUE(Subjects(folder).empty()) << folder;
        EXPECT_EQ(ImportMessage(unsent, folder, now).outcome, ImportOutcome::Imported);
        EXPECT_EQ(Subjects(folder), std::vector<std::string>{"Hello"}) << folder;
    }
    // The X-Unsent rule applies only to Outbox and Drafts, so Inbox takes both messages.
    EXPECT_EQ(ImportMessage(ordinary, "Inbox", now).outcome, ImportOutcome::Imported);
    EXPECT_EQ(ImportMessage(unsent, "Inbox", now).outcome, ImportOutcome::Imported);
    EXPECT_EQ(Subjects("Inbox").size(), 2U);
}

// The extension is dropped whatever its case; with no dash the whole stem is used, and with no
// extension the file name stays as given, spaces included.
TEST(ImportedFolderTest, NameIsTheFileNameAfterItsLastDash) {
    const std::pair<std::string, std::string> cases[] = {
        {"/media/old/Inbox-Work.idx", "Work"},
        {"/media/old/Inbox-Work-Projects.IDX", "Projects"},
        {"Archive.idx", "Archive"},
        {"/media/old/Notes 2020", "Notes 2020"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(ImportedFolderName(path), name) << path;
    // The data file shares the index's path with its extension replaced by .001.
    EXPECT_EQ(DataFileBesideIndex("/media/old/Inbox-Work.idx"), "/media/old/Inbox-Work.001");
}

TEST_F(ImportTest, TakenNamesGetACounter) {
    // With no clash the base is the parent folder, a dash, then the name.
    EXPECT_EQ(ImportedFolderPlace("Inbox", "Work").base, "Inbox-Work");
    EnsureIndex("Inbox-Work");
    EnsureIndex("Inbox-Work (2)");
    // Work and Work (2) are both taken, so the counter reaches 3 and is added to the name and the
    // base alike.
    const ImportedFolder place = ImportedFolderPlace("Inbox", "Work");
    EXPECT_EQ(place.name, "Work (3)");
    EXPECT_EQ(place.base, "Inbox-Work (3)");
    // A different parent means no clash, so no counter is added.
    EXPECT_EQ(ImportedFolderPlace("Sent", "Work").base, "Sent-Work");
}

TEST_F(ImportTest, FolderFilesArriveWhole) {
    const std::string outside = home.file("outside-Old.idx");
    TempHome::WriteFile(outside, std::string(614, '\0') + "index");
    TempHome::WriteFile(DataFileBesideIndex(outside), "data bytes");
    int names = 0;
    // Hands out numbered temporary names by extension, so the test can check which temporary files
    // the copy left behind.
    const TempNamer namer = [&](const std::string& ext) {
        return home.file("~OVtemp" + std::to_string(++names) + "." + ext);
    };
    const ImportedFolder folder{"Old", "Inbox-Old"};
    // The index content is compared byte for byte, leading zero bytes included.
    ASSERT_TRUE(CopyFolderFilesIn(outside, DataFileBesideIndex(outside), folder, namer));
    EXPECT_EQ(TempHome::ReadFile(IndexPath("Inbox-Old")), std::string(614, '\0') + "index");
    EXPECT_EQ(TempHome::ReadFile(DataFilePath("Inbox-Old")), "data bytes");
    // Both temporary copies are gone after a successful import.
    EXPECT_FALSE(fs::exists(home.file("~OVtemp1.idx")));
    EXPECT_FALSE(fs::exists(home.file("~OVtemp2.001")));

    // Without its data file nothing of the folder appears.
    const ImportedFolder second{"Lost", "Inbox-Lost"};
    // A missing data file makes the copy fail; no index appears and the third temporary name is
    // not left in home.
    EXPECT_FALSE(CopyFolderFilesIn(outside, home.file("missing.001"), second, namer));
    EXPECT_FALSE(FileExists(IndexPath("Inbox-Lost")));
    EXPECT_FALSE(FileExists(home.file("~OVtemp3.idx")));
}

}  // namespace
}  // namespace orv::test
