// A damaged index is reported, never trusted: no read allocates or returns what a record's
// start and length do not fit, no damage empties a folder, records cut short at the end are
// left out, and repair rebuilds the index from the data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/date_values.h"
#include "core/error_convention.h"
#include "message/mail_date.h"
#include "message/mail_headers.h"
#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/folder_repair.h"
#include "store/message_append.h"
#include "store/message_props.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Builds a test message source. Any extra header lines come first, then fixed From, To, Subject
// and Date lines, a blank line and the body, all with CRLF endings. For example, Message("First")
// ends in "\r\n\r\nHello.\r\n".
std::string Message(const std::string& subject, const std::string& body = "Hello.\r\n",
                    const std::string& moreHeaders = "") {
    // Putting moreHeaders first keeps kForward's Content-Type line in the outer header block,
    // ahead of From.
    return moreHeaders +
           "From: Ann <ann@example.org>\r\nTo: Bob <bob@example.org>\r\nSubject: " + subject +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\n" + body;
}

// A message with an attached message, whose header block must not count as a message start.
const std::string kForward = Message("Forwarded",
                                     "--b1\r\nContent-Type: text/plain\r\n\r\nSee below.\r\n"
                                     "--b1\r\nContent-Type: message/rfc822\r\n\r\n"
                                     "From: Carol <carol@example.org>\r\nSubject: Inner\r\n"
                                     "Date: Sun, 31 Dec 2023 09:00:00 +0000\r\n\r\nInner body\r\n"
                                     "--b1--\r\n",
                                     "Content-Type: multipart/mixed; boundary=b1\r\n");

// Each test gets its own TempHome and ScriptedDesktop as fixture members. All the folder files the
// test writes live in that home.
class FolderDamageTest : public ::testing::Test {
  protected:
    // Inbox with three messages, numbers 2, 3 and 4.
    void SaveThree(const std::string& second = Message("Second")) {
        // The three sources are appended in order, so they become messages 2, 3 and 4 after the
        // header record. Each record's Subject is copied from the source's own Subject header.
        for (const std::string& source : {Message("First"), second, Message("Third")}) {
            SaveMail record;
            record.setText(field::Subject, GetMailHeader(source, "Subject"));
            AppendMessage("Inbox", record, source);
        }
    }

    // EXPECT_TRUE records a failure but does not stop the test. When the read fails, the record
    // that comes back is the default-built one.
    static SaveMail Record(int number) {
        SaveMail record;
        EXPECT_TRUE(ReadRecord(IndexPath("Inbox"), number, record));
        return record;
    }

    // Reads the existing record and changes only Start and Length, keeping its other fields.
    // Writing it back at the same number is how the tests fake a damaged range.
    static void SetRange(int number, std::int32_t start, std::int32_t length) {
        SaveMail record = Record(number);
        record.setNumber(field::Start, start);
        record.setNumber(field::Length, length);
        WriteRecord(IndexPath("Inbox"), number, record);
    }

    // The size is cast to int32 so it can be compared with the Start and Length fields. It is 0
    // when FileSizeOrZero finds no data file.
    static std::int32_t DataSize() {
        return static_cast<std::int32_t>(FileSizeOrZero(DataFilePath("Inbox")));
    }

    // The damage error ReadFolder throws, "" when it throws none.
    static std::string ReadFolderDamage() {
        // Any ProgramError must carry kFolderDamaged. Exceptions of other types are not caught and
        // fail the test.
        try {
            ReadFolder("Inbox");
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.number(), kFolderDamaged);
            return e.description();
        }
        return "";
    }

    TempHome home;
    ScriptedDesktop desk;
};

// Every damage description ends with this suffix, which names the command that rebuilds the index.
const std::string kRepairHint = ". \"orvmail-cli repair Inbox\" rebuilds it.";

TEST_F(FolderDamageTest, ARecordOutsideTheDataFileIsReportedNamingFolderAndMessage) {
    // folderDamage differs from the per-message text because ReadFolder reports the first problem
    // it meets. With the data file gone, message 2 already points outside it.
    struct Case {
        const char* name;
        std::int32_t start;
        std::int32_t length;
        const char* folderDamage;  // the first problem ReadFolder finds
        bool removeData = false;
    };
    SaveThree();
    // The size is taken once, before the cases change anything, so that "length past the end" is
    // exactly one byte too long.
    const std::int32_t size = DataSize();
    const char* outside = "message 3 points outside the folder's data file";
    const char* negative = "message 3 has a negative start or length";
    // 0x7fffffff is the largest int32, so a read that trusted it would try to allocate about 2 GB.
    // Negative values get their own ReadFolder wording, but ReadMessageSource reports them as
    // pointing outside.
    const Case cases[] = {
        {"huge length", 0, 0x7fffffff, outside},
        {"length past the end", 0, size + 1, outside},
        {"start past the end", size + 100, 10, outside},
        {"negative start", -1, 10, negative},
        {"negative length", 0, -5, negative},
        {"missing data file", 0, 10, "message 2 points outside the folder's data file", true},
    };
    // The intact data file is kept so that each case starts from the same bytes, even after an
    // earlier case has removed the file.
    const std::string data = TempHome::ReadFile(DataFilePath("Inbox"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome::WriteFile(DataFilePath("Inbox"), data);
        if (c.removeData) std::filesystem::remove(DataFilePath("Inbox"));
        // Each case overwrites record 3's range, so the damage from the previous case never
        // carries over.
        SetRange(3, c.start, c.length);
        try {
            ReadMessageSource("Inbox", 3, Record(3));
            ADD_FAILURE() << "no error";
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.number(), kFolderDamaged);
            EXPECT_EQ(e.description(),
                      "The index of folder Inbox is damaged: message 3 points outside the "
                      "folder's data file" +
                          kRepairHint);
        }
        try {
            // ReadData gets only a path and a range, so its message says "a message" rather than
            // naming one.
            ReadData(DataFilePath("Inbox"), c.start, c.length);
            ADD_FAILURE() << "no error";
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.description(),
                      "The index of folder Inbox is damaged: a message points outside the "
                      "folder's data file" +
                          kRepairHint);
        }
        EXPECT_EQ(ReadFolderDamage(), "The index of folder Inbox is damaged: " +
                                          std::string(c.folderDamage) + kRepairHint);
    }
}

TEST_F(FolderDamageTest, ARecordInsideTheDataFileReadsExactlyItsBytes) {
    SaveThree();
    // Record 3 holds the second saved message, and its bytes come back exactly as appended.
    EXPECT_EQ(ReadMessageSource("Inbox", 3, Record(3)), Message("Second"));
    const std::int32_t end = DataSize();
    // Start equal to the data size with length 0 ends exactly at the end of the file. The bound is
    // inclusive, so this is no damage.
    SetRange(3, end, 0);  // an empty source at the very end is no damage
    EXPECT_EQ(ReadMessageSource("Inbox", 3, Record(3)), "");
    EXPECT_EQ(ReadData(DataFilePath("Inbox"), end, 0), "");
}

TEST_F(FolderDamageTest, AGarbageIndexIsDamageAndKeepsTheDataFile) {
    SaveThree();
    const std::string data = TempHome::ReadFile(DataFilePath("Inbox"));
    // The fixed seed 7 makes the garbage bytes the same on every run.
    std::mt19937 random(7);
    // Four records' worth of garbage: the header record and three message records.
    std::string garbage(4 * kRecordSize, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    // Offsets 1 to 3 in record units are the records of messages 2 to 4. Any nonzero byte in the
    // Deleted flag makes the record read as deleted.
    for (int record = 1; record < 4; ++record)  // every message record reads as deleted
        garbage[record * kRecordSize + field::Deleted] = 'x';
    TempHome::WriteFile(IndexPath("Inbox"), garbage);

    // The broken header is found before any message record. The message is read a second time only
    // to print it when the check fails.
    EXPECT_TRUE(
        ReadFolderDamage().starts_with("The index of folder Inbox is damaged: the header "
                                       "record is damaged: "))
        << ReadFolderDamage();
    // With the header damaged there is no listing to trust, and an empty FolderListing must not
    // remove the data file.
    EXPECT_FALSE(RemoveDataFileWhenAllDeleted("Inbox", FolderListing{}));

    // With a sound header the stray flags make the messages look deleted, and the listing
    // is empty, but the records are no deletion the program wrote: the data file stays.
    TempHome::WriteFile(
        IndexPath("Inbox"),
        std::string(NewFolderHeader().bytes().data(), kRecordSize) + garbage.substr(kRecordSize));
    // With a sound header, ReadFolder no longer throws, because every message record reads as
    // deleted and none is listed.
    const FolderListing listing = ReadFolder("Inbox");
    EXPECT_TRUE(listing.messages.empty());
    EXPECT_FALSE(RemoveDataFileWhenAllDeleted("Inbox", listing));
    EXPECT_EQ(TempHome::ReadFile(DataFilePath("Inbox")), data);
}

TEST_F(FolderDamageTest, OnlyAFolderWhoseEveryMessageWasDeletedLosesItsDataFile) {
    SaveThree();
    // Every message is marked deleted, so the listing taken next has no live messages left.
    for (int number : {2, 3, 4}) WriteMessageProperty(number, "Deleted", "1", "Inbox");
    const FolderListing listing = ReadFolder("Inbox");
    // The removal below is judged against this listing, so the listing has to cover every record.
    ASSERT_TRUE(listing.complete);

    // A message that arrives after the listing was read is not in that listing, so the stale
    // listing may not remove the data file.
    AppendMessage("Inbox", SaveMail(), Message("Arrived meanwhile"));
    EXPECT_FALSE(RemoveDataFileWhenAllDeleted("Inbox", listing));
    EXPECT_TRUE(FileExists(DataFilePath("Inbox")));

    // The newly arrived message is number 5. Once it is deleted too, a fresh listing allows the
    // removal.
    WriteMessageProperty(5, "Deleted", "1", "Inbox");
    EXPECT_TRUE(RemoveDataFileWhenAllDeleted("Inbox", ReadFolder("Inbox")));
    EXPECT_FALSE(FileExists(DataFilePath("Inbox")));
}

// Each case overwrites bytes of the header record at a field's offset. The header's integers are
// stored little-endian, so "\xFF\xFF\xFF\xFF" reads as -1, and a top byte of 0x80 makes the value
// negative.
TEST_F(FolderDamageTest, IndexAndHeaderShapes) {
    struct Case {
        const char* name;
        std::size_t offset;
        std::string bytes;
        const char* damage;  // "" for a shape that is sound
    } cases[] = {
        {"Unread negative", field::Unread, "\xFF\xFF\xFF\xFF",
         "the header record is damaged: Unread is negative"},
        {"NoRealMail negative", field::NoRealMail, std::string("\0\0\0\x80", 4),
         "the header record is damaged: NoRealMail is negative"},
        {"Expanded 1", field::Expanded, std::string("\x01\0", 2),
         "the header record is damaged: Expanded is neither true nor false"},
        {"Unused text", field::Unused.offset, "12ab",
         "the header record is damaged: Unused is no number"},
        {"Unused negative", field::Unused.offset, "-476 ", ""},
        {"Expanded false", field::Expanded, std::string("\0\0", 2), ""},
    };
    // The index is read once so that each case starts from the sound index and the changes never
    // pile up.
    SaveThree();
    const std::string index = TempHome::ReadFile(IndexPath("Inbox"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = index;
        // Replacing the same number of bytes keeps the index at a whole number of records.
        changed.replace(c.offset, c.bytes.size(), c.bytes);
        TempHome::WriteFile(IndexPath("Inbox"), changed);
        // A case with a damage text expects the full message with its prefix and the repair hint.
        // A sound shape expects no throw.
        const std::string expected =
            *c.damage
                ? "The index of folder Inbox is damaged: " + std::string(c.damage) + kRepairHint
                : "";
        EXPECT_EQ(ReadFolderDamage(), expected);
    }
    // The index holds a header and three records, 4 × 614 = 2456 bytes. Adding "tail" makes it
    // 2460, which is not a multiple of the record size.
    TempHome::WriteFile(IndexPath("Inbox"), index + "tail");
    EXPECT_EQ(ReadFolderDamage(),
              "The index of folder Inbox is damaged: the index is 2460 bytes "
              "long, which is no whole number of records" +
                  kRepairHint);
}

TEST_F(FolderDamageTest, OverlappingAndMisplacedRecordsAreDamage) {
    SaveThree();
    // Moving message 3's start 10 bytes into message 2's range, while keeping its length, makes
    // the two ranges overlap.
    SetRange(3, Record(2).start() + 10, Record(3).length());
    EXPECT_EQ(ReadFolderDamage(),
              "The index of folder Inbox is damaged: messages 2 and 3 overlap "
              "in the folder's data file" +
                  kRepairHint);
    // Past the end, but with a sound message after it: no save cut short leaves that.
    SetRange(3, DataSize(), 100);
    EXPECT_EQ(ReadFolderDamage(),
              "The index of folder Inbox is damaged: message 3 points outside "
              "the folder's data file" +
                  kRepairHint);
    // CheckFolder lists each problem without the folder prefix and without the repair hint.
    const FolderCheck check = CheckFolder("Inbox");
    EXPECT_EQ(check.damage,
              std::vector<std::string>{"message 3 points outside the folder's data file"});
}

TEST_F(FolderDamageTest, RecordsCutShortAtTheEndAreLeftOutThenCutOffByTheNextSave) {
    SaveThree();
    const std::int32_t end = DataSize();
    // These two records point at bytes past the end of the data file, as an append would leave
    // them if it stopped before writing the sources.
    for (std::int32_t start : {end, end + 100}) {  // two records whose bytes never arrived
        SaveMail record;
        record.setNumber(field::Start, start);
        record.setNumber(field::Length, 100);
        AppendRecord("Inbox", record);
    }
    // This copy of the index, with the two stray records, is compared later with the index copy
    // kept as Inbox.idx.damaged.
    const std::string index = TempHome::ReadFile(IndexPath("Inbox"));

    const FolderListing listing = ReadFolder("Inbox");
    // Only the three sound messages are listed; the two trailing records are counted in dropped.
    EXPECT_EQ(listing.messages.size(), 3u);
    EXPECT_EQ(listing.dropped, 2);
    EXPECT_NE(TempHome::ReadFile(AutomaticLogPath())
                  .find("Folder Inbox: messages 5 to 6 point past the end of the folder's data "
                        "file (a save cut short) and are left out."),
              std::string::npos);
    // Trailing records cut short are not damage for CheckFolder either.
    EXPECT_TRUE(CheckFolder("Inbox").damage.empty());

    // The next save gets number 5, so the two dropped records were cut off the index rather than
    // kept in front of it.
    EXPECT_EQ(AppendMessage("Inbox", SaveMail(), Message("Next")), 5);
    EXPECT_EQ(ReadFolder("Inbox").messages.size(), 4u);
    EXPECT_EQ(TempHome::ReadFile(home.file("Inbox.idx.damaged")), index);
}

TEST_F(FolderDamageTest, RepairKeepsSoundRecordsAndFindsTheRestInTheDataFile) {
    // The second message carries an attached message. Repair must find the outer message and not
    // count the inner header block as a message of its own.
    SaveThree(kForward);
    WriteMessageProperty(2, "Read", "1", "Inbox");
    WriteMessageProperty(4, "Deleted", "1", "Inbox");
    // Both values are far beyond the small data file, so record 3 cannot be kept.
    SetRange(3, 0x10000, 0x7fffffff);
    // Inbox.idx.damaged is already taken, so repair has to keep the old index under the next free
    // name.
    TempHome::WriteFile(home.file("Inbox.idx.damaged"), "taken");
    const std::string damaged = TempHome::ReadFile(IndexPath("Inbox"));

    // Records 2 and 4 are kept, the bad record 3 is dropped, and the forwarded message is found
    // again by scanning the data file. A recovery count of 1 shows the inner message was not
    // counted.
    const RepairReport report = RepairFolder("Inbox");
    EXPECT_TRUE(report.changed);
    EXPECT_EQ(report.kept, 2);
    EXPECT_EQ(report.recovered, 1);
    EXPECT_EQ(report.dropped, 1);
    EXPECT_EQ(report.strayBytes, 0);
    EXPECT_EQ(report.keptIndex, "Inbox.idx.damaged2");
    EXPECT_EQ(TempHome::ReadFile(home.file("Inbox.idx.damaged2")), damaged);

    // The kept records keep their flags and order; the recovered message follows.
    EXPECT_TRUE(Record(2).read());
    EXPECT_TRUE(Record(3).deleted());
    EXPECT_EQ(ReadMessageSource("Inbox", 4, Record(4)), kForward);
    EXPECT_TRUE(Record(4).attachment());
    const FolderListing listing = ReadFolder("Inbox");
    // Only two messages are listed because the kept record 3 is deleted.
    ASSERT_EQ(listing.messages.size(), 2u);
    EXPECT_EQ(listing.messages[1].subject, "Forwarded");
    EXPECT_EQ(listing.messages[1].from, "Ann");
    EXPECT_EQ(listing.messages[1].rdate,
              RDate(GetDateByHeader("Mon, 1 Jan 2024 10:00:00 +0000", true)));
    EXPECT_TRUE(listing.messages[1].record.read());
    EXPECT_EQ(GetFolderProp("Inbox", "NoRealMail"), 2);
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 0);

    const std::string repaired = TempHome::ReadFile(IndexPath("Inbox"));
    // Running repair on an index it has already rebuilt changes nothing and leaves the file byte
    // for byte the same.
    EXPECT_FALSE(RepairFolder("Inbox").changed);
    EXPECT_EQ(TempHome::ReadFile(IndexPath("Inbox")), repaired);
}

TEST_F(FolderDamageTest, RepairCountsBytesThatStartNoMessage) {
    // There is no index at all, and the data file begins with a line that is no message start.
    TempHome::WriteFile(DataFilePath("Inbox"), "no header here\r\n" + Message("Only"));
    const RepairReport report = RepairFolder("Inbox");
    EXPECT_EQ(report.recovered, 1);
    // "no header here\r\n" is 14 characters plus CRLF, which makes 16 stray bytes.
    EXPECT_EQ(report.strayBytes, 16);
    // No index existed, so there is no old index to keep and keptIndex stays empty.
    EXPECT_EQ(report.keptIndex, "");
    EXPECT_EQ(ReadFolder("Inbox").messages.at(0).subject, "Only");
}

}  // namespace
}  // namespace orv::test
