// The index and data file formats byte for byte and the routines that read and write
// single fields of them.
#include "store/folder_files.h"

#include <gtest/gtest.h>

#include <string>

#include "core/helpers.h"
#include "core/text_codec.h"
#include "store/folder_props.h"
#include "store/message_append.h"
#include "store/message_props.h"
#include "store/save_mail.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Paths of a folder's index file (.idx) and data file (.001) inside the temporary home.
class FolderFilesTest : public ::testing::Test {
  protected:
    std::string idx(const std::string& base) const { return home.file(base + ".idx"); }
    std::string dat(const std::string& base) const { return home.file(base + ".001"); }

    // Appends a message whose source carries the given header lines.
    int Append(const std::string& base, const std::string& source,
               const std::string& subject = "Hello") {
        SaveMail record;
        // The subject is cut to the field's size before it goes into the record. The source itself
        // is stored unchanged, and AppendMessage returns the new message's number.
        record.setText(field::Subject, ShortenString(subject, field::Subject.size));
        return AppendMessage(base, record, source);
    }

    TempHome home;
    ScriptedDesktop desk;
};

// A new index is one 614-byte header record: 463 zero bytes, the Expanded flag as 0xFF 0xFF, then
// 149 zero bytes. No data file is created until a message is saved.
TEST_F(FolderFilesTest, NewIndexIsOneHeaderRecordWithOnlyExpandedSet) {
    CreateNewDataFile("Inbox");
    const std::string expected = std::string(463, '\0') + "\xFF\xFF" + std::string(149, '\0');
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")), expected);
    EXPECT_FALSE(FileExists(dat("Inbox")));

    SetFolderProp("Inbox", "Unread", 7);
    // Unread stays 7, which shows that the second call neither rewrote nor reset the existing
    // index.
    CreateNewDataFile("Inbox");  // an existing index is left alone
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 7);
}

// A missing index reads Expanded as 1 and Unread as 0. Setting or incrementing a property does not
// create the index file.
TEST_F(FolderFilesTest, FolderPropsOfMissingAndEmptyIndexes) {
    EXPECT_EQ(GetFolderProp("Nowhere", "Expanded"), 1);
    EXPECT_EQ(GetFolderProp("Nowhere", "Unread"), 0);
    SetFolderProp("Nowhere", "Unread", 3);
    IncFolderProp("Nowhere", "Unread", 3);
    EXPECT_FALSE(FileExists(idx("Nowhere")));

    TempHome::WriteFile(idx("Empty"), "");
    // An empty index reads as an all-zero header record, so Expanded comes back 0.
    EXPECT_EQ(GetFolderProp("Empty", "Expanded"), 0);
    IncFolderProp("Empty", "Unread", 5);  // the increment is skipped, a zero record written
    EXPECT_EQ(TempHome::ReadFile(idx("Empty")), std::string(kRecordSize, '\0'));
}

TEST_F(FolderFilesTest, HeaderRecordFieldsAndTheirStoredForms) {
    CreateNewDataFile("Inbox");
    // The lower-case name "unread" is accepted for Unread.
    SetFolderProp("Inbox", "unread", 0x01020304);
    SetFolderProp("Inbox", "NoRealMail", 2);
    SetFolderProp("Inbox", "Unused", 1024);
    std::string bytes = TempHome::ReadFile(idx("Inbox"));
    // Unread occupies bytes 0 to 3 and NoRealMail bytes 4 to 7, both little-endian: 0x01020304 is
    // stored as 04 03 02 01.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x04\x03\x02\x01\x02\0\0\0", 8));
    // Unused is stored as text in a 100-byte field starting at offset 8, left-aligned and padded
    // with spaces.
    EXPECT_EQ(bytes.substr(8, 100), "1024" + std::string(96, ' '));

    IncFolderProp("Inbox", "Unused", 500);
    // After IncFolderProp, a positive value is written with a leading space: 1024 + 500 gives "
    // 1524 ".
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")).substr(8, 6), " 1524 ");
    IncFolderProp("Inbox", "Unused", -2000);
    // 1524 − 2000 = −476. The minus sign takes the place of the leading space.
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")).substr(8, 5), "-476 ");
    EXPECT_EQ(GetFolderProp("Inbox", "Unused"), -476);
    IncFolderProp("Inbox", "NoRealMail", -1);
    EXPECT_EQ(GetFolderProp("Inbox", "NoRealMail"), 1);

    SetFolderProp("Inbox", "Expanded", 0);
    EXPECT_EQ(GetFolderProp("Inbox", "Expanded"), 0);
    // Any nonzero value is stored as 0xFF 0xFF and reads back as 1.
    SetFolderProp("Inbox", "Expanded", 5);
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")).substr(463, 2), "\xFF\xFF");
    EXPECT_EQ(GetFolderProp("Inbox", "Expanded"), 1);
    // A property name the header does not have reads as 0.
    EXPECT_EQ(GetFolderProp("Inbox", "Colour"), 0);
}

// Messages are numbered from 2, and each source starts where the previous one ended: 0, then 1000.
TEST_F(FolderFilesTest, AppendingGivesConsecutiveNumbersAndOffsets) {
    const std::string first(1000, 'a'), second(500, 'b');
    EXPECT_EQ(Append("Inbox", first), 2);
    EXPECT_EQ(Append("Inbox", second), 3);
    EXPECT_EQ(GetMessageProperty(2, "Start", "Inbox"), "0");
    EXPECT_EQ(GetMessageProperty(3, "Start", "Inbox"), "1000");
    EXPECT_EQ(GetMessageProperty(3, "Length", "Inbox"), "500");
    EXPECT_EQ(TempHome::ReadFile(dat("Inbox")), first + second);
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")).size(), 3 * kRecordSize);
}

TEST_F(FolderFilesTest, AppendOverwritesAnIncompleteTrailingRecord) {
    Append("Inbox", "one");
    std::string index = TempHome::ReadFile(idx("Inbox"));
    // A 100-byte partial record is appended after two whole records, 1228 bytes.
    TempHome::WriteFile(idx("Inbox"), index + std::string(100, 'x'));
    EXPECT_EQ(Append("Inbox", "two"), 3);
    // The new record replaces the partial tail at the record boundary, so the index is three whole
    // records, 1842 bytes.
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")).size(), 3 * kRecordSize);
}

TEST_F(FolderFilesTest, AppendNeverWritesAMessageOverAMissingHeaderRecord) {
    TempHome::WriteFile(idx("Inbox"), "");
    // With an empty index, a header record is written first, so the message still gets number 2
    // and Expanded reads 1.
    EXPECT_EQ(Append("Inbox", "one"), 2);
    EXPECT_EQ(GetFolderProp("Inbox", "Expanded"), 1);
}

TEST_F(FolderFilesTest, FieldWritesAndReadBacks) {
    Append("Inbox", "Subject: x\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nbody");
    // The cases run in order on the same record. The Date case reads the value back from the
    // source, so it must come before the cases that move Start and Length.
    struct Case {
        const char* property;
        std::string value;
        std::string stored;  // GetMessageProperty afterwards
    } cases[] = {
        {"Subject", std::string(100, 's'), std::string(100, 's')},
        {"Subject", "short", "short" + std::string(95, ' ')},
        {"RDate", std::string(20, '1') + "99999", std::string(20, '1')},
        {"Date", std::string(31, 'd'), "Mon, 1 Jan 2024 10:00:00 +0000"},  // from the source
        {"XUnsent", "1;k0000", "1;k0000" + std::string(13, ' ')},
        {"Deleted", "1", "1"},
        {"Deleted", "0", "0"},
        {"Read", "-1", "1"},
        {"Start", "12.6", "13"},
        {"Length", "7", "7"},
    };
    for (const Case& c : cases) {
        WriteMessageProperty(2, c.property, c.value, "Inbox");
        EXPECT_EQ(GetMessageProperty(2, c.property, "Inbox"), c.stored)
            << c.property << " = " << c.value;
    }
}

TEST_F(FolderFilesTest, DeletedAndAttachmentFlagsOnDisk) {
    Append("Inbox", "x");
    // Reads the two bytes of a flag in message 2's record, which starts one record size into the
    // index.
    auto flagBytes = [&](std::size_t offset) {
        return TempHome::ReadFile(idx("Inbox")).substr(kRecordSize + offset, 2);
    };
    WriteMessageProperty(2, "Deleted", "1", "Inbox");
    EXPECT_EQ(flagBytes(field::Deleted), "\xFF\xFF");
    WriteMessageProperty(2, "Deleted", "0", "Inbox");
    EXPECT_EQ(flagBytes(field::Deleted), std::string(2, '\0'));
    const std::string before = TempHome::ReadFile(idx("Inbox"));
    WriteMessageProperty(2, "Attachment", "1", "Inbox");
    // Writing Attachment leaves the index file byte for byte unchanged.
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")), before);
}

TEST_F(FolderFilesTest, OverlongTextsAreReadBackThroughTheSource) {
    // The 101-byte subject and the message ID of about 94 bytes are both longer than their fields,
    // 100 and 75 bytes.
    const std::string subject(101, 'S');
    const std::string mid = "<" + std::string(80, 'm') + "@example.org>";
    Append("Inbox", "Subject: " + subject + "\r\nMessage-ID: " + mid + "\r\n\r\nbody", subject);
    WriteMessageProperty(2, "MID", mid, "Inbox");
    EXPECT_EQ(GetMessageProperty(2, "Subject", "Inbox"), subject);
    EXPECT_EQ(GetMessageProperty(2, "MID", "Inbox"), mid);

    SaveMail record;
    ASSERT_TRUE(ReadRecord(idx("Inbox"), 2, record));
    // The stored subject field holds the marker "[SMF]" instead of the text, and GetDFValue
    // returns the full subject from the source.
    EXPECT_EQ(Trim(GetValueFromRecord("subject", record)), "[SMF]");
    EXPECT_EQ(GetDFValue("Subject", record, "Inbox"), subject);
}

TEST_F(FolderFilesTest, TextsAreCutToTheFieldOnACharacterBoundary) {
    const std::string a = "\xC3\xA4";              // two bytes
    const std::string sun = "\xE6\x97\xA5";        // three bytes
    const std::string smile = "\xF0\x9F\x98\x80";  // four bytes
    std::string mixed = "x";
    while (mixed.size() < 101) mixed += mixed.size() % 3 ? a : sun;
    SaveMail record;
    for (const std::string& text :
         {mixed, "2024" + smile + smile + smile + smile + smile, std::string(19, '1') + a}) {
        for (TextField f : {field::Subject, field::RDate}) {
            record.setText(f, text);
            const std::string stored = Trim(record.text(f));
            EXPECT_TRUE(text.starts_with(stored)) << text;
            EXPECT_LE(stored.size(), f.size);
            // A UTF-8 character is at most 4 bytes, so a cut on a character boundary loses fewer
            // than 4 bytes of whatever fits.
            EXPECT_GT(stored.size() + 4, std::min(text.size(), f.size)) << text;
            EXPECT_TRUE(IsValidUtf8(stored)) << "ends in half a character: " << text;
        }
    }
    // "2024", a four-byte character and "0101" make 12 bytes, which fit the 20-byte RDate field
    // whole.
    WriteMessageProperty(Append("Inbox", "x"), "RDate", "2024" + smile + "0101", "Inbox");
    EXPECT_EQ(Trim(GetMessageProperty(2, "RDate", "Inbox")), "2024" + smile + "0101");
}

TEST_F(FolderFilesTest, FieldsWrittenInWindows1252ReadAsTheSameLetters) {
    Append("Inbox", "Subject: x\r\n\r\nbody");
    std::string index = TempHome::ReadFile(idx("Inbox"));
    // Writes raw Windows-1252 bytes straight into message 2's record, padded with spaces to the
    // field's full size.
    const auto put = [&](TextField f, const std::string& cp1252) {
        index.replace(kRecordSize + f.offset, f.size,
                      cp1252 + std::string(f.size - cp1252.size(), ' '));
    };
    put(field::Subject,
        "Gr\xFC\xDF"
        "e aus K\xF6ln \x80 \x93Zitat\x94");
    put(field::From, "J\xFCrgen M\xFCller");
    TempHome::WriteFile(idx("Inbox"), index);

    // The expected UTF-8 forms of the same letters, including the euro sign and the curly quotes.
    const std::string subject =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln \xE2\x82\xAC \xE2\x80\x9CZitat\xE2\x80\x9D";
    EXPECT_EQ(Trim(GetMessageProperty(2, "Subject", "Inbox")), subject);
    EXPECT_EQ(Trim(GetMessageProperty(2, "From", "Inbox")), "J\xC3\xBCrgen M\xC3\xBCller");
    SaveMail record;
    ASSERT_TRUE(ReadRecord(idx("Inbox"), 2, record));
    EXPECT_EQ(GetDFValue("Subject", record, "Inbox"), subject);
}

TEST_F(FolderFilesTest, CcComesFromTheSourceOnlyWhenAskedInCapitals) {
    Append("Inbox", "Subject: x\r\nCc: carol@example.org\r\n\r\nbody");
    // Only the upper-case name "CC" reads the Cc header from the source. "cc" reads the record's
    // empty field, and "BCC" gives nothing.
    EXPECT_EQ(GetMessageProperty(2, "CC", "Inbox"), "carol@example.org");
    EXPECT_EQ(GetMessageProperty(2, "cc", "Inbox"), "");
    EXPECT_EQ(GetMessageProperty(2, "BCC", "Inbox"), "");
}

TEST_F(FolderFilesTest, RecordsBeyondTheIndexReadEmptyAndAreNotWritten) {
    Append("Inbox", "x");
    const std::string before = TempHome::ReadFile(idx("Inbox"));
    // Message 3 has no record, so reading it gives "" and writing to it leaves the index
    // unchanged.
    EXPECT_EQ(GetMessageProperty(3, "Subject", "Inbox"), "");
    WriteMessageProperty(3, "Subject", "late", "Inbox");
    EXPECT_EQ(TempHome::ReadFile(idx("Inbox")), before);
    EXPECT_EQ(GetMessageProperty(2, "Subject", "Nowhere"), "");
}

TEST_F(FolderFilesTest, RecordFieldsAsText) {
    Append("Inbox", "0123456789");
    SaveMail record;
    ASSERT_TRUE(ReadRecord(idx("Inbox"), 2, record));
    EXPECT_EQ(GetValueFromRecord("LENGTH", record), "10");
    EXPECT_EQ(GetValueFromRecord("subject", record).size(), 100u);
    // The MID field was never written, so it reads as 75 zero bytes rather than spaces.
    EXPECT_EQ(GetValueFromRecord("mid", record), std::string(75, '\0'));  // never written
    EXPECT_EQ(GetValueFromRecord("attachment", record), "0");
    EXPECT_EQ(GetValueFromRecord("cc", record), "");
}

TEST_F(FolderFilesTest, StartAndLengthPointingOutsideTheDataFileAreReportedAsDamage) {
    // The 101-byte subject makes the record hold the marker, so reading Subject has to go to the
    // data file.
    Append("Inbox", "Subject: x\r\n\r\n", std::string(101, 'S'));
    WriteMessageProperty(2, "Start", "5000", "Inbox");
    EXPECT_EQ(GetMessageProperty(2, "Subject", "Inbox"), "");
    // The damage is shown through the desktop's error list rather than thrown, and the read
    // returns "".
    ASSERT_EQ(desk.errors.size(), 1u);
    EXPECT_EQ(desk.errors[0].description,
              "The index of folder Inbox is damaged: message 2 points outside the folder's data "
              "file. \"orvmail-cli repair Inbox\" rebuilds it.");
}

}  // namespace
}  // namespace orv::test
