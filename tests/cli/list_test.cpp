// The folder listing read in one pass over the index gives what reading each record's fields
// one by one gives, for the kinds of record a folder holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "core/helpers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_props.h"
#include "store/save_mail.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Builds a folder index by hand from nine record cases: UTF-8 and Latin-1 text, marker values,
// empty and blank-padded fields, encoded words, a deleted record and a record whose text fields
// were never written. Each record points at its own source in the data file. The test then lists
// the folder three ways: with `list` on the command line, with ReadFolder, and field by field
// through ReadRecord and GetDFValue. All three must agree, both for Inbox with the From column and
// for Sent with the To column.
struct RecordCase {
    std::string subject, from, to, date;
    bool deleted = false;
    bool read = false;
    bool attachment = false;
    bool neverWritten = false;  // the text fields hold the zero bytes of a fresh record
};

const std::string kLongSubject = "Subject " + std::string(120, 's');
const std::string kLongFrom = "Sender " + std::string(110, 'f') + " <long@example.org>";

// The number in the subject and body keeps each record's source distinct.
std::string SourceOf(int i) {
    return "From: " + kLongFrom +
           "\r\nTo: Long Recipient <to@example.org>\r\nSubject: " + kLongSubject + " " +
           std::to_string(i) + "\r\nDate: Tue, 2 Jan 2024 09:00:00 +0100" + "\r\n\r\nbody " +
           std::to_string(i) + "\r\n";
}

// Nine records, one of them deleted, so the listings below have eight lines. The first record is
// the only one marked read and with an attachment.
const std::vector<RecordCase> kRecords = {
    {"Plain subject", "Ann Example", "Bob", "Mon, 1 Jan 2024 10:00:00 +0000", false, true, true},
    {"Deleted one", "Gone", "Nobody", "Mon, 1 Jan 2024 10:00:00 +0000", true},
    {"Grüße aus Köln ✓", "Jörg Müller", "日本語 の 宛先", "Di, 2 Jan 2024 11:00:00 +0100"},
    {"Caf\xe9 \x80 price", "Fran\xe7ois", "\x93quoted\x94", "Wed, 3 Jan 2024"},
    {kSmfMarker, kSmfMarker, kSmfMarker, kSmfMarker},
    {"", "", "", ""},
    {" \t Leading blanks\t", "\tTabbed ", "  ", " Thu, 4 Jan 2024 "},
    {"=?ISO-8859-2?Q?Za=BF=F3=B3=E6?=", "=?UTF-8?B?w4VzYQ==?= <a@b.c>", "x =?y", "no =? here"},
    {"", "", "", "", false, false, false, true},
};

// Writes the records as the index of base, each pointing at a source of its own.
void WriteFolder(const std::string& base) {
    // The index begins with one header record of kRecordSize bytes, and the message records follow
    // it.
    std::string index(NewFolderHeader().bytes().data(), kRecordSize);
    std::string data;
    for (std::size_t i = 0; i < kRecords.size(); ++i) {
        const RecordCase& c = kRecords[i];
        const std::string source = SourceOf(static_cast<int>(i));
        SaveMail record;
        if (!c.neverWritten) {
            record.setText(field::Subject, c.subject);
            record.setText(field::From, c.from);
            record.setText(field::To, c.to);
            record.setText(field::Date, c.date);
            // The blanks around the RDate value are kept here. ReadFolder's rdate is compared
            // against the trimmed text.
            record.setText(field::RDate, " 202401011000 ");
        }
        // Start is the byte offset of this source in the data file, which is the total size of the
        // earlier sources: 0 for the first record, the size of the first source for the second.
        record.setNumber(field::Start, static_cast<std::int32_t>(data.size()));
        record.setNumber(field::Length, static_cast<std::int32_t>(source.size()));
        record.setFlag(field::Deleted, c.deleted);
        record.setFlag(field::Read, c.read);
        record.setFlag(field::Attachment, c.attachment);
        // Each record adds exactly kRecordSize bytes, so the index size stays a whole multiple of
        // the record size.
        index.append(record.bytes().data(), kRecordSize);
        data += source;
    }
    TempHome::WriteFile(IndexPath(base), index);
    TempHome::WriteFile(DataFilePath(base), data);
}

// The listing as reading every field of every record on its own makes it.
std::string ListingFieldByField(const std::string& base, const std::string& sender) {
    std::string out;
    // Numbering starts at kFirstMessageNumber and stops at the first number ReadRecord cannot
    // read.
    for (int number = kFirstMessageNumber;; ++number) {
        SaveMail record;
        if (!ReadRecord(IndexPath(base), number, record)) break;
        // A deleted record is skipped but its number is used up, so the listing has a gap where it
        // stood.
        if (record.deleted()) continue;
        // Each line is number, R or U, A or -, date, sender and subject, separated by tabs.
        out += std::to_string(number) + '\t' + (record.read() ? 'R' : 'U') + '\t' +
               (record.attachment() ? 'A' : '-') + '\t' + GetDFValue("Date", record, base) + '\t' +
               GetDFValue(sender, record, base) + '\t' + GetDFValue("Subject", record, base) + '\n';
    }
    return out;
}

TEST(FolderListingTest, OnePassGivesWhatFieldByFieldReadingGives) {
    TempHome home;
    // Inbox shows the From field as sender, Sent shows the To field.
    for (const auto& [base, sender] : {std::pair{"Inbox", "From"}, std::pair{"Sent", "To"}}) {
        WriteFolder(base);
        const std::string expected = ListingFieldByField(base, sender);
        ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 8);

        const CliRun run = Cli({"list", base});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, expected) << base;

        // The window's list reads the same way.
        for (const ListedMessage& m : ReadFolder(base).messages) {
            SaveMail record;
            ASSERT_TRUE(ReadRecord(IndexPath(base), m.number, record));
            // The records ReadFolder returns must match the index bytes exactly, not just the
            // decoded texts.
            EXPECT_EQ(m.record.bytes(), record.bytes());
            EXPECT_EQ(m.subject, GetDFValue("Subject", record, base)) << m.number;
            EXPECT_EQ(m.from, GetDFValue("From", record, base)) << m.number;
            EXPECT_EQ(m.to, GetDFValue("To", record, base)) << m.number;
            EXPECT_EQ(m.date, GetDFValue("Date", record, base)) << m.number;
            EXPECT_EQ(m.rdate, Trim(record.text(field::RDate))) << m.number;
        }
    }
}

}  // namespace
}  // namespace orv::test
