// orvmail-cli with a damaged folder: the reading commands refuse a record that does not fit the
// data file, check reports the damage, and repair rebuilds the index from the data file.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "cli_run.h"
#include "store/folder_files.h"
#include "store/message_props.h"
#include "store/save_mail.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Splits on newlines only; a last line without a newline is kept, and a final newline adds no
// empty entry.
std::vector<std::string> Lines(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class CliRepairTest : public ::testing::Test {
  protected:
    // Inbox with the messages "First", "Second" and "Third", numbers 2 to 4.
    void ImportThree() {
        std::vector<std::string> args{"import", "Inbox"};
        for (const char* subject : {"First", "Second", "Third"}) {
            const std::string path = files.file(std::string(subject) + ".eml");
            TempHome::WriteFile(path,
                                "From: Ann <ann@example.org>\r\nSubject: " + std::string(subject) +
                                    "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\n"
                                    "Text of " +
                                    subject + ".\r\n");
            args.push_back(path);
        }
        // One import of all three files, so they land in the order given and get numbers 2, 3 and
        // 4.
        ASSERT_EQ(Cli(args).code, 0);
    }

    TempHome files;
    TempHome home;
};

const std::string kDamagedThree =
    "The index of folder Inbox is damaged: message 3 points outside the folder's data file. "
    "\"orvmail-cli repair Inbox\" rebuilds it.";

TEST_F(CliRepairTest, AHugeRecordLengthFailsEveryReaderAtOnce) {
    ImportThree();
    // 2147483647 is the largest 32-bit signed value, so message 3's record claims far more bytes
    // than the data file holds.
    WriteMessageProperty(3, "Length", "2147483647", "Inbox");
    const std::vector<std::vector<std::string>> commands = {
        {"show", "Inbox", "3"},   {"headers", "Inbox", "3"},
        {"render", "Inbox", "3"}, {"export", "Inbox", files.file("out")},
        {"list", "Inbox"},
    };
    // Each reader, list included, must refuse with the same message and write nothing on stdout,
    // so no partial listing or export text comes out before the error.
    for (const auto& command : commands) {
        const CliRun run = Cli(command);
        EXPECT_EQ(run.code, 1) << command[0];
        EXPECT_EQ(run.err, "orvmail-cli: error 63 (" + kDamagedThree + ")\n") << command[0];
        EXPECT_EQ(run.out, "") << command[0];
    }
}

TEST_F(CliRepairTest, CheckAndRepairRebuildAGarbageIndex) {
    ImportThree();
    CliRun run = Cli({"check", "Inbox"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Inbox: no damage found\n");

    // A fixed seed makes the garbage the same on every run, so the expected check and repair
    // output stays stable.
    std::mt19937 random(11);
    // Four records' worth of bytes; repair below counts three records left out, so one of the four
    // is taken as the header record.
    std::string garbage(4 * kRecordSize, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    TempHome::WriteFile(IndexPath("Inbox"), garbage);

    run = Cli({"list", "Inbox"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("The index of folder Inbox is damaged: "), std::string::npos);

    run = Cli({"check", "Inbox"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.starts_with("Inbox: the header record is damaged: ")) << run.out;
    EXPECT_EQ(run.out.find("no damage"), std::string::npos);
    EXPECT_EQ(run.err,
              "orvmail-cli: folder \"Inbox\" is damaged; \"orvmail-cli repair Inbox\" rebuilds "
              "its index\n");

    // With the header unreadable no record is kept; all three messages come back from the data
    // file, and the old index is kept beside the new one under the name the output gives.
    run = Cli({"repair", "Inbox"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "Inbox: 0 record(s) kept, 3 message(s) recovered from the data file, 3 record(s) "
              "left out\n"
              "Inbox: the old index is kept as Inbox.idx.damaged\n");
    EXPECT_EQ(TempHome::ReadFile(home.file("Inbox.idx.damaged")), garbage);

    run = Cli({"list", "Inbox"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // The rebuilt index numbers the messages from 2 again in data-file order, so message 4 is
    // Third once more.
    EXPECT_TRUE(lines[0].starts_with("2\tR\t-\t") && lines[0].ends_with("\tAnn\tFirst")) << run.out;
    EXPECT_TRUE(lines[1].ends_with("\tSecond")) << run.out;
    EXPECT_TRUE(lines[2].ends_with("\tThird")) << run.out;
    EXPECT_EQ(Cli({"show", "Inbox", "4"}).out,
              "From: Ann <ann@example.org>\r\nSubject: Third\r\n"
              "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nText of Third.\r\n");

    EXPECT_EQ(Cli({"check", "Inbox"}).out, "Inbox: no damage found\n");
    // Repair on a sound folder leaves the index as it is and says so.
    EXPECT_EQ(Cli({"repair", "Inbox"}).out, "Inbox: no damage found; the index is left as it is\n");
}

TEST_F(CliRepairTest, CheckMentionsARecordCutShortButFindsNoDamage) {
    ImportThree();
    SaveMail record;
    // A start at exactly the data file's size puts the record's first byte past the end, unlike
    // the huge length above, whose record starts inside the file.
    record.setNumber(field::Start,
                     static_cast<std::int32_t>(FileSizeOrZero(DataFilePath("Inbox"))));
    record.setNumber(field::Length, 300);
    WriteRecord(IndexPath("Inbox"), 5, record);
    // Record 5 lies beyond the three imported ones; check names it as a save cut short and leaves
    // it out, yet still finds no damage and exits 0.
    const CliRun run = Cli({"check", "Inbox"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out,
              "Inbox: message 5 points past the end of the folder's data file (a save cut short) "
              "and is left out\n"
              "Inbox: no damage found\n");
}

}  // namespace
}  // namespace orv::test
