// Folder maintenance on real files: compression and its recovery, the legacy index
// conversion, backups of a folder and of all mail, and the values of the properties windows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/helpers.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/settings/settings_backup.h"
#include "message/mail_headers.h"
#include "store/folder_compression.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/folder_tree.h"
#include "store/folder_tree_model.h"
#include "store/legacy_index.h"
#include "store/mail_backup.h"
#include "store/maintenance_properties.h"
#include "store/message_batch.h"
#include "store/message_props.h"
#include "store/message_store.h"
#include "store/trash.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Builds a source with fixed headers and a body of bodyLength 'x' characters followed by CRLF.
std::string Source(const std::string& subject, std::size_t bodyLength = 40) {
    return "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: " + subject +
           "\r\nDate: Mon, 12 Jan 2004 10:20:30 +0100\r\n\r\n" + std::string(bodyLength, 'x') +
           "\r\n";
}

class FolderMaintenanceTest : public ::testing::Test {
  protected:
    void Save(const std::string& folder, const std::string& subject, std::size_t body = 40) {
        const std::string source = Source(subject, body);
        MailMessage m = GetMailHeaders(source);
        // SaveMsg returns "" on success. Inside this void helper a failed ASSERT returns only from
        // the helper, not from the test.
        ASSERT_EQ(SaveMsg(m, source, folder), "");
    }
    // Saves the subjects in order and deletes those marked with a leading "-".
    void MakeFolder(const std::string& folder, const Names& subjects) {
        // The body length grows by 7 bytes per subject character, so messages differ in size and
        // bytes moved to the wrong place would show.
        for (const std::string& s : subjects) Save(folder, s, 40 + s.size() * 7);
        for (std::size_t i = 0; i < subjects.size(); ++i)
            if (subjects[i][0] == '-') DelMsg(static_cast<int>(i) + kFirstMessageNumber, folder);
        // The folder's counts are recomputed after the deletions.
        RecountFolder(folder);
    }
    Names Subjects(const std::string& folder) {
        Names subjects;
        // Deleted messages are not listed, so only the subjects of live messages are returned.
        for (const ListedMessage& m : ReadFolder(folder).messages) subjects.push_back(m.subject);
        return subjects;
    }
    std::string File(const std::string& name) { return TempHome::ReadFile(home.file(name)); }

    TempHome home;
    ScriptedDesktop desk;
};

// Compression ----------------------------------------------------------------------------

TEST_F(FolderMaintenanceTest, CompressionKeepsTheLiveSourcesBackToBackWhereverTheDeletedOnesWere) {
    // Each case marks the deleted messages with a leading "-" and puts them at a different place
    // in the folder.
    const std::vector<Names> cases = {
        {"-a", "-b", "c", "d"},       // deleted at the start
        {"a", "-b", "-c", "d"},       // in the middle
        {"a", "b", "-c", "-d"},       // at the end
        {"-a", "b", "-c", "d", "-e"}  // everywhere
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Each case gets its own folder so earlier cases cannot change the files of later ones.
        const std::string folder = "Inbox-Case" + std::to_string(i);
        MakeFolder(folder, cases[i]);
        // Expanded is cleared before compression so the test can check that the rewritten header
        // keeps it.
        SetFolderProp(folder, "Expanded", 0);
        const std::string oldIndex = File(folder + ".idx");
        const std::string oldData = File(folder + ".001");
        Names live;
        std::string expectedData;
        for (const ListedMessage& m : ReadFolder(folder).messages) {
            live.push_back(m.subject);
            // The expected data file is the live messages' sources joined in listing order.
            expectedData += ReadMessageSource(folder, m.number, m.record);
        }

        ASSERT_EQ(CompressFolderFiles(folder), CompressOutcome::Compressed);

        EXPECT_EQ(File(folder + ".001"), expectedData);
        EXPECT_EQ(File(folder + ".bak"), oldData);
        EXPECT_EQ(File(folder + ".ibk"), oldIndex);
        const FolderListing after = ReadFolder(folder);
        EXPECT_EQ(after.records, static_cast<int>(live.size()));
        EXPECT_EQ(Subjects(folder), live);
        // After compression each start equals the sum of the lengths before it, beginning at 0.
        std::int64_t start = 0;
        for (const ListedMessage& m : after.messages) {
            EXPECT_EQ(m.record.start(), start) << m.subject;
            start += m.record.length();
        }
        SaveMail header;
        ASSERT_TRUE(ReadRecord(IndexPath(folder), 1, header));
        // Unused is reset to "0" padded to 100 bytes. All the saved messages are unread, so Unread
        // equals the number of live messages, as NoRealMail does.
        EXPECT_EQ(header.text(field::Unused), "0" + std::string(99, ' '));
        EXPECT_EQ(header.number(field::NoRealMail), static_cast<int>(live.size()));
        EXPECT_EQ(header.number(field::Unread), static_cast<int>(live.size()));
        EXPECT_FALSE(header.flag(field::Expanded));
        // The work files .888 and .999 and the .swap marker must all be gone after a finished
        // compression.
        for (const char* work : {".888", ".999", ".swap"})
            EXPECT_FALSE(FileExists(home.file(folder + work))) << work;
    }
}

TEST_F(FolderMaintenanceTest, ALaterCompressionReplacesTheCopiesAndKeepsEmptyMessages) {
    MakeFolder("Inbox", {"a", "-b", "c"});
    ASSERT_EQ(CompressFolderFiles("Inbox"), CompressOutcome::Compressed);
    // A live record of length 0 stays, starting where the data file ends at that point.
    SaveMail empty;
    empty.setText(field::Subject, "empty");
    empty.setNumber(field::Start, static_cast<std::int32_t>(FileSizeOrZero(DataFilePath("Inbox"))));
    WriteRecord(IndexPath("Inbox"), NextRecordNumber(IndexPath("Inbox")), empty);
    // "d" is appended at the same offset, since the empty record before it holds no bytes.
    Save("Inbox", "d");
    // After the first compression, message 2 is "a", so "c", "empty" and "d" stay live.
    DelMsg(2, "Inbox");
    const std::string secondIndex = File("Inbox.idx");
    const std::string secondData = File("Inbox.001");

    ASSERT_EQ(CompressFolderFiles("Inbox"), CompressOutcome::Compressed);

    // The second compression replaces the backups with the files it found this time.
    EXPECT_EQ(File("Inbox.ibk"), secondIndex);
    EXPECT_EQ(File("Inbox.bak"), secondData);
    EXPECT_EQ(Subjects("Inbox"), (Names{"c", "empty", "d"}));
    const FolderListing after = ReadFolder("Inbox");
    EXPECT_EQ(after.messages[1].record.length(), 0);
    // The empty record starts right after "c", and "d" starts at the same place because the empty
    // record takes up no bytes.
    EXPECT_EQ(after.messages[1].record.start(), after.messages[0].record.length());
    EXPECT_EQ(after.messages[2].record.start(), after.messages[0].record.length());
}

TEST_F(FolderMaintenanceTest, ProgressCountsRecordsAgainstTheLiveMessagesAtMostEvery200Ms) {
    MakeFolder("Inbox", {"a", "-b", "c", "d"});
    // Each tick advances the scripted clock by 150 ms.
    desk.tickStep = 150;  // every tick() advances the clock
    std::vector<int> shown;
    CompressFolderFiles("Inbox", [&](int percent) { shown.push_back(percent); });
    // Three live messages; records 2..5 are messages 1..4 handled, 100% at most.
    EXPECT_EQ(shown, (std::vector<int>{66, 100}));
}

TEST_F(FolderMaintenanceTest, ADamagedFolderIsNotCompressed) {
    MakeFolder("Inbox", {"a", "-b", "c"});
    SaveMail record;
    ASSERT_TRUE(ReadRecord(IndexPath("Inbox"), 2, record));
    // A length of 1 << 20, 1 MiB, goes far past the data file's end, so the folder counts as
    // damaged.
    record.setNumber(field::Length, 1 << 20);  // far beyond the data file
    WriteRecord(IndexPath("Inbox"), 2, record);
    const std::string index = File("Inbox.idx");
    EXPECT_THROW(CompressFolderFiles("Inbox"), ProgramError);
    // The throw comes before anything is written: the index is unchanged and no .ibk copy was
    // made.
    EXPECT_EQ(File("Inbox.idx"), index);
    EXPECT_FALSE(FileExists(home.file("Inbox.ibk")));
}

TEST_F(FolderMaintenanceTest, AFolderReceivingMailIsLeftAloneUntilTheBatchCommits) {
    MakeFolder("Inbox", {"-a", "b"});
    MessageBatch batch;
    const std::string source = Source("arriving");
    MailMessage m = GetMailHeaders(source);
    // The staged message makes Inbox a receiving folder until commit, while Sent stays unaffected.
    ASSERT_EQ(batch.add(m, source, "Inbox"), "");
    EXPECT_TRUE(FolderIsReceiving("Inbox"));
    EXPECT_FALSE(FolderIsReceiving("Sent"));
    // Compression refuses a receiving folder and says so through the Receiving outcome instead of
    // throwing.
    EXPECT_EQ(CompressFolderFiles("Inbox"), CompressOutcome::Receiving);
    ASSERT_EQ(batch.commit(), "");
    EXPECT_FALSE(FolderIsReceiving("Inbox"));
    EXPECT_EQ(CompressFolderFiles("Inbox"), CompressOutcome::Compressed);
    // After commit, compression keeps the arrived message after "b".
    EXPECT_EQ(Subjects("Inbox"), (Names{"b", "arriving"}));
}

// What a compression in another process does to a folder that receives mail: a new data file
// takes the name, holding the live messages only, not the staged sources.
TEST_F(FolderMaintenanceTest, ABatchWhoseDataFileWasReplacedByAnotherProcessStagesItsMailAgain) {
    MakeFolder("Inbox", {"a"});
    const std::int64_t before = FileSizeOrZero(DataFilePath("Inbox"));
    MessageBatch batch;
    const std::vector<std::string> sources = {Source("arriving"), Source("later", 90)};
    MailMessage first = GetMailHeaders(sources[0]);
    ASSERT_EQ(batch.add(first, sources[0], "Inbox"), "");
    // Cuts a copy of the data file back to its size before staging and renames it over the
    // original, so the staged bytes vanish and a different file takes the name.
    const auto replaceDataFile = [&] {
        fs::copy_file(DataFilePath("Inbox"), home.file("copy"));
        fs::resize_file(home.file("copy"), static_cast<std::uintmax_t>(before));
        fs::rename(home.file("copy"), DataFilePath("Inbox"));
    };
    replaceDataFile();
    MailMessage second = GetMailHeaders(sources[1]);
    // The second add comes after the first replacement, and commit comes after the second, so both
    // staged sources have been lost from the file.
    ASSERT_EQ(batch.add(second, sources[1], "Inbox"), "");
    replaceDataFile();
    ASSERT_EQ(batch.commit(), "");
    EXPECT_EQ(Subjects("Inbox"), (Names{"a", "arriving", "later"}));
    const FolderListing listing = ReadFolder("Inbox");
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ListedMessage& m = listing.messages[i + 1];
        // Commit writes both sources again, byte for byte.
        EXPECT_EQ(ReadMessageSource("Inbox", m.number, m.record), sources[i]);
    }
    EXPECT_FALSE(FolderIsReceiving("Inbox"));
}

// Makes every write beyond `bytes` of a file fail (EFBIG), as a full disk makes writes fail.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    // The limits in force before construction; the destructor puts them back.
    rlimit previous_{};
};

TEST_F(FolderMaintenanceTest, FailedWritesLeaveTheFolderAsItWasAndNoWorkFiles) {
    // An index larger than its data file (messages without bytes), so that a limit lets the
    // staged sources in and fails the third record part-way.
    for (int i = 0; i < 10; ++i) {
        // Ten saves with empty sources give index records that have no bytes in the data file.
        MailMessage empty;
        ASSERT_EQ(SaveMsg(empty, "", "Inbox"), "");
    }
    const std::int64_t indexSize = FileSizeOrZero(IndexPath("Inbox"));
    // The header record plus 10 message records: 11 × 614 = 6754 bytes.
    ASSERT_EQ(indexSize, 11 * static_cast<std::int64_t>(kRecordSize));
    {
        MessageBatch batch;
        for (const char* subject : {"one", "two", "three"}) {
            const std::string source = Source(subject, 10);
            MailMessage m = GetMailHeaders(source);
            ASSERT_EQ(batch.add(m, source, "Inbox"), "");
        }
        // The limit is 6754 + 1228 + 100 = 8082 bytes. That is room for the three small staged
        // sources but only two more whole index records, so the third record write fails part-way.
        const FileSizeLimit limit(static_cast<rlim_t>(indexSize) + 2 * kRecordSize + 100);
        EXPECT_NE(batch.commit(), "");
    }
    // After the failed commit, the index is back at its old size and the staged sources are gone
    // from the data file.
    EXPECT_EQ(FileSizeOrZero(IndexPath("Inbox")), indexSize);
    EXPECT_EQ(FileSizeOrZero(DataFilePath("Inbox")), 0);
    EXPECT_EQ(ReadFolder("Inbox").records, 10);

    // A source that does not fit is not left half-written either.
    MakeFolder("Inbox-Work", {"-a", "b", "c"});
    const std::string data = File("Inbox-Work.001");
    const std::string index = File("Inbox-Work.idx");
    {
        // The limit leaves only 50 bytes beyond the current data file, and the source with a
        // 500-byte body cannot fit.
        const FileSizeLimit limit(data.size() + 50);
        MessageBatch batch;
        const std::string source = Source("big", 500);
        MailMessage m = GetMailHeaders(source);
        EXPECT_NE(batch.add(m, source, "Inbox-Work"), "");
        EXPECT_EQ(File("Inbox-Work.001"), data);
    }
    {
        // Compression writes the survivors anew: it fails, and its work files go.
        const FileSizeLimit limit(100);
        // With only 100 bytes allowed, writing the compressed copies fails. The work files are
        // removed and the original files are left untouched.
        EXPECT_THROW(CompressFolderFiles("Inbox-Work"), ProgramError);
    }
    EXPECT_FALSE(FileExists(home.file("Inbox-Work.888")));
    EXPECT_FALSE(FileExists(home.file("Inbox-Work.999")));
    EXPECT_EQ(File("Inbox-Work.001"), data);
    EXPECT_EQ(File("Inbox-Work.idx"), index);
}

TEST_F(FolderMaintenanceTest, WorkFilesWithoutTheMarkerAreUndoneAndTheOldFolderStays) {
    MakeFolder("Inbox", {"a", "-b"});
    const std::string index = File("Inbox.idx");
    // Work files without a .swap marker stand for a compression that never reached the swap.
    TempHome::WriteFile(home.file("Inbox.888"), std::string(700, 'i'));
    TempHome::WriteFile(home.file("Inbox.999"), "half");
    // The return value counts the folders recovered, so a second run finds nothing and returns 0.
    EXPECT_EQ(RecoverAllCompressions(), 1);
    EXPECT_FALSE(FileExists(home.file("Inbox.888")));
    EXPECT_FALSE(FileExists(home.file("Inbox.999")));
    EXPECT_EQ(File("Inbox.idx"), index);
    EXPECT_EQ(RecoverAllCompressions(), 0);
}

// The cases follow the swap order: .001 to .bak, .999 to .001, .idx to .ibk, .888 to .idx, then
// the marker is removed.
TEST_F(FolderMaintenanceTest, WithTheMarkerTheSwapIsFinishedFromWhereItStopped) {
    // Each case: the files as a crash during the swap left them; the new files hold "new".
    struct Case {
        Names present;
    };
    const std::vector<Case> cases = {
        {{".001", ".idx", ".999", ".888", ".bak", ".ibk"}},  // right after the marker
        {{".bak", ".idx", ".999", ".888", ".ibk"}},          // .001 moved to .bak
        {{".bak", ".001", ".idx", ".888", ".ibk"}},          // data swapped
        {{".bak", ".001", ".ibk", ".888"}},                  // .idx moved to .ibk
        {{".bak", ".001", ".ibk", ".idx"}},                  // all swapped, marker left
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const std::string base = "Inbox-C" + std::to_string(i);
        const bool dataSwapped = i >= 2;
        const bool indexSwapped = i >= 4;
        // Each file holds the name of the file whose content it has at that point. "new.999" is
        // the compressed data, wherever it now sits.
        for (const std::string& ext : cases[i].present) {
            std::string content = "old" + ext;
            if (ext == ".999" || ext == ".888") content = "new" + ext;
            if (ext == ".001" && dataSwapped) content = "new.999";
            if (ext == ".bak" && i >= 1) content = "old.001";
            if (ext == ".idx" && indexSwapped) content = "new.888";
            if (ext == ".ibk" && i >= 3) content = "old.idx";
            TempHome::WriteFile(home.file(base + ext), content);
        }
        // The marker is present in every case, so each one must be finished rather than undone.
        TempHome::WriteFile(home.file(base + ".swap"), "");
        EXPECT_TRUE(RecoverCompression(base));
        EXPECT_EQ(File(base + ".001"), "new.999");
        EXPECT_EQ(File(base + ".idx"), "new.888");
        EXPECT_EQ(File(base + ".bak"), "old.001");
        EXPECT_EQ(File(base + ".ibk"), "old.idx");
        for (const char* work : {".888", ".999", ".swap"})
            EXPECT_FALSE(FileExists(home.file(base + work))) << work;
    }
}

// Legacy conversion ----------------------------------------------------------------------

TEST_F(FolderMaintenanceTest, LegacyIndexSpreadOverTwoFilesIsAppendedWithDefaults) {
    // The legacy messages' bytes, then one message saved with today's index.
    TempHome::WriteFile(home.file("Inbox.001"), std::string(50, 'L'));
    // "already there" is saved after the 50 legacy bytes as message 2 of the current index.
    Save("Inbox", "already there");
    const std::string longSubject(101, 's');
    // The legacy index is in sections: [Main], then one [MessageN] section per message, with
    // Key=Value lines.
    TempHome::WriteFile(home.file("Inbox.ind"),
                        "[Main]\r\nNoRealMail=5\r\n"
                        "[Message1]\r\nSubject=first\r\nFrom=Ann\r\nTo=Bob\r\nDate=Mon, 1 Mar "
                        "2004\r\nRDate=2004030112001234567890123\r\nMID=<1@x>\r\nRead=1\r\n"
                        "Attachment=-1\r\nCC=carl\r\nXUnsent=1;k0001\r\nStart=0\r\nLength=10\r\n"
                        "[Message2]\r\nSubject=gone\r\nMID=<2@x>\r\nX-Deleted=1\r\nStart=10\r\n"
                        "Length=5\r\n"
                        "[Message3]\r\nSubject=" +
                            longSubject + "\r\nFrom=\"Quoted\"\r\nStart=15\r\nLength=7\r\n");
    TempHome::WriteFile(home.file("Inbox.ind1"),
                        "[message4]\r\ndate=Tue, 2 Mar 2004\r\nstart=22\r\n"
                        "[Message5]\r\nSubject=no sender, no id, no date\r\nStart=30\r\n"
                        "[Message6]\r\nMID=<6@x>\r\nStart=40\r\n");

    // Messages 1, 4 and 9 land in .ind, .ind1 and .ind2, which fits three messages per legacy
    // file.
    EXPECT_EQ(GetFileByMessage(1, "Inbox"), home.file("Inbox.ind"));
    EXPECT_EQ(GetFileByMessage(4, "Inbox"), home.file("Inbox.ind1"));
    EXPECT_EQ(GetFileByMessage(9, "Inbox"), home.file("Inbox.ind2"));
    // A folder that already has a .idx file is not offered for conversion.
    EXPECT_EQ(LegacyFolders(), Names{});  // Inbox has an index already

    // The test expects three messages converted and four listed in all. The legacy message marked
    // X-Deleted is not among those listed.
    EXPECT_EQ(ConvertFolder("Inbox"), 3);

    const FolderListing listing = ReadFolder("Inbox");
    ASSERT_EQ(listing.records, 4);
    const SaveMail& first = listing.messages[1].record;
    // The first converted message follows "already there" and so becomes message 3.
    EXPECT_EQ(listing.messages[1].number, 3);
    EXPECT_EQ(first.start(), 0);
    EXPECT_EQ(first.length(), 10);
    EXPECT_EQ(Trim(first.text(field::Subject)), "first");
    EXPECT_EQ(Trim(first.text(field::From)), "Ann");
    EXPECT_EQ(Trim(first.text(field::To)), "Bob");
    EXPECT_EQ(Trim(first.text(field::MID)), "<1@x>");
    // The 25-character RDate is cut to the field's 20.
    EXPECT_EQ(first.text(field::RDate), "20040301120012345678");
    EXPECT_EQ(Trim(first.text(field::XUnsent)), "1;k0001");
    // Read=1 and Attachment=-1 are both stored as all bits set.
    EXPECT_EQ(first.flagBits(field::Read), -1);
    EXPECT_EQ(first.flagBits(field::Attachment), -1);
    EXPECT_FALSE(first.deleted());

    const SaveMail& third = listing.messages[2].record;
    // The 101-character subject is too long, so the record holds the marker; the quotes around
    // From are removed.
    EXPECT_EQ(Trim(third.text(field::Subject)), "[SMF]");
    EXPECT_EQ(Trim(third.text(field::From)), "Quoted");
    EXPECT_EQ(third.start(), 15);

    // Message 4 from the second file, with the defaults of every missing key.
    const SaveMail& fourth = listing.messages[3].record;
    // The lower-case section and key names are read too, and the missing Length becomes 0.
    EXPECT_EQ(fourth.start(), 22);
    EXPECT_EQ(fourth.length(), 0);
    EXPECT_EQ(Trim(fourth.text(field::Date)), "Tue, 2 Mar 2004");
    EXPECT_EQ(Trim(fourth.text(field::Subject)), "");
    EXPECT_FALSE(fourth.read());
    EXPECT_FALSE(fourth.attachment());
    // Message 5 has none of MID, From and Date: conversion stops there, message 6 stays out.
}

TEST_F(FolderMaintenanceTest, AFolderKnownOnlyByItsLegacyIndexIsFoundAndGetsAFreshIndex) {
    // LF line endings are accepted as well as CRLF.
    TempHome::WriteFile(home.file("Sent-Old.ind"), "[Message1]\nMID=<1@x>\nStart=0\nLength=3\n");
    TempHome::WriteFile(home.file("Sent-Old.001"), "abc");
    EXPECT_EQ(LegacyFolders(), Names{"Sent-Old"});
    EXPECT_EQ(ConvertFolder("Sent-Old"), 1);
    EXPECT_EQ(ReadFolder("Sent-Old").records, 1);
    EXPECT_EQ(LegacyFolders(), Names{});
    // Conversion leaves the legacy .ind file in place; having a .idx is what takes the folder off
    // LegacyFolders.
    EXPECT_TRUE(FileExists(home.file("Sent-Old.ind")));
}

// Backups --------------------------------------------------------------------------------

TEST_F(FolderMaintenanceTest, ABackupRestoredIntoAnEmptyDataFolderGivesTheSameFoldersAndSettings) {
    MakeFolder("Inbox", {"a", "-b", "c"});
    MakeFolder("Inbox-Work", {"w"});
    MakeFolder("Sent", {"s"});
    // The compression leaves .bak and .ibk files, which the backup must not copy.
    ASSERT_EQ(CompressFolderFiles("Inbox"), CompressOutcome::Compressed);  // leaves .bak/.ibk
    TempHome::WriteFile(home.file("Main.adb"), "address book");
    WriteSetting("Author", "Ann Example");
    WriteSetting(setting::kBackUpDirectory.name, "/somewhere");
    const std::string target = home.file("backup");

    // The target is given, so no directory box is shown.
    ASSERT_TRUE(BackUpOrvMail(target, {}));

    Names copied;
    for (const auto& entry : fs::directory_iterator(target))
        copied.push_back(entry.path().filename().string());
    std::sort(copied.begin(), copied.end());
    // Only folder .001 and .idx files, the address book, the exported settings and the readme are
    // copied.
    EXPECT_EQ(copied, (Names{"!readme.txt", "Inbox-Work.001", "Inbox-Work.idx", "Inbox.001",
                             "Inbox.idx", "Main.adb", "Sent.001", "Sent.idx", "settings.reg"}));
    const std::string readme = TempHome::ReadFile(target + "/!readme.txt");
    EXPECT_TRUE(readme.starts_with("README.TXT: How to restore a back up\r\n\r\nThis file"));
    // Steps a Linux user can follow: the data folder, the settings window's import.
    for (const char* step : {"~/.local/share/orvan-mail", "\"Import settings...\""})
        EXPECT_NE(readme.find(step), std::string::npos) << step;
    for (const char* windowsStep : {".exe", "Double-click"})
        EXPECT_EQ(readme.find(windowsStep), std::string::npos) << windowsStep;
    EXPECT_TRUE(desk.boxes.empty());
    EXPECT_EQ(Setting(setting::kBackUpDirectory.name),
              "/somewhere");  // a given directory is not saved

    FolderTreeModel before;
    BuildFolderTree(before);
    const Names inboxBefore = Subjects("Inbox");
    {
        // As the note in the backup tells: copy the files into a new data folder and import
        // the settings.
        TempHome fresh;
        for (const auto& entry : fs::directory_iterator(target)) {
            const std::string name = entry.path().filename().string();
            // The settings file is imported rather than copied, and the readme stays behind.
            if (name != "settings.reg" && name != "!readme.txt")
                fs::copy_file(entry.path(), fresh.file(name));
        }
        ASSERT_EQ(ImportSettingsFromFile(target + "/settings.reg"), ImportResult::Done);
        // Drops cached registry values so that Setting reads what was just imported.
        ResetRegistryCache();
        EXPECT_EQ(Setting("Author"), "Ann Example");
        FolderTreeModel after;
        BuildFolderTree(after);
        EXPECT_EQ(after.childKeys("Inbox"), before.childKeys("Inbox"));
        EXPECT_EQ(after.nodeText("Inbox"), before.nodeText("Inbox"));
        EXPECT_EQ(Subjects("Inbox"), inboxBefore);
        EXPECT_EQ(Subjects("Inbox-Work"), Names{"w"});
        EXPECT_EQ(Subjects("Sent"), Names{"s"});
    }
}

TEST_F(FolderMaintenanceTest, FolderBackupAsksForTheDirectoryAndCopiesOnlyThatFolder) {
    MakeFolder("Inbox", {"a", "-b"});
    MakeFolder("Inbox-Work", {"w"});
    ASSERT_EQ(CompressFolderFiles("Inbox"), CompressOutcome::Compressed);
    WriteSetting(setting::kBackUpDirectory.name, "/saved");
    const std::string target = home.file("one");
    // Browse, cancel the picker (the box comes back with what it held), then OK.
    desk.boxAnswers = {"2;typed", "1;" + target};
    std::vector<std::string> browsed;
    const BrowseForDirectory browse = [&](const std::string& prompt) {
        browsed.push_back(prompt);
        return std::string();
    };

    ASSERT_TRUE(BackUpFolder("Inbox", browse));

    ASSERT_EQ(desk.boxes.size(), 2u);
    EXPECT_EQ(desk.boxes[0].prompt,
              "Please enter a directory to back the folder up to (subfolders will not be saved):");
    EXPECT_EQ(desk.boxes[0].title, "Back up to");
    EXPECT_EQ(desk.boxes[0].buttons, "OK;Browse;Cancel");
    EXPECT_EQ(desk.boxes[0].extra, ExtraControl::InputLine);
    // The first box is filled in with the saved backup directory.
    EXPECT_EQ(desk.boxes[0].extraText, "/saved");
    EXPECT_EQ(desk.boxes[1].extraText, "typed");
    EXPECT_EQ(browsed, Names{"Please choose a directory to back the folder up to (subfolders "
                             "will not be saved):"});
    // A directory chosen in the box is stored as the new backup directory.
    EXPECT_EQ(Setting(setting::kBackUpDirectory.name), target);
    Names copied;
    for (const auto& entry : fs::directory_iterator(target))
        copied.push_back(entry.path().filename().string());
    std::sort(copied.begin(), copied.end());
    // Only the folder's own index and data file are copied: no .bak or .ibk, and no Inbox-Work
    // subfolder.
    EXPECT_EQ(copied, (Names{"Inbox.001", "Inbox.idx"}));

    // Again into the same directory: the copy asks before replacing; "Cancel" fails it.
    desk.boxes.clear();
    // The target is confirmed with OK. "4;" then picks Cancel, the fourth of the four replace
    // buttons, so the copy fails and an error box follows.
    desk.boxAnswers = {"1;" + target, "4;"};
    EXPECT_FALSE(BackUpFolder("Inbox", browse));
    ASSERT_EQ(desk.boxes.size(), 3u);
    EXPECT_EQ(desk.boxes[1].buttons, "Yes;Yes to all;No;Cancel");
    EXPECT_EQ(desk.boxes[2].prompt, "Cannot back up folder to directory " + target + "/.");
    EXPECT_EQ(desk.boxes[2].title, "Error");
}

TEST_F(FolderMaintenanceTest, CancelOrADirectoryThatCannotBeMadeCopiesNothing) {
    MakeFolder("Inbox", {"a"});
    WriteSetting(setting::kBackUpDirectory.name, "/saved");
    // Button 3 is Cancel. The typed directory is then neither used nor saved.
    desk.boxAnswers = {"3;/elsewhere"};
    EXPECT_FALSE(BackUpOrvMail("", {}));
    EXPECT_EQ(Setting(setting::kBackUpDirectory.name), "/saved");
    EXPECT_EQ(desk.boxes.at(0).prompt,
              "Please enter a directory to back all settings and data files up to:");

    desk.boxes.clear();
    // A path below a regular file can never be made into a directory.
    const std::string underAFile = home.file("Inbox.001") + "/sub";
    EXPECT_FALSE(BackUpOrvMail(underAFile, {}));
    ASSERT_EQ(desk.boxes.size(), 1u);
    EXPECT_EQ(desk.boxes[0].prompt, "Cannot back up to directory " + underAFile + "/.");
}

TEST_F(FolderMaintenanceTest, EmptyingTheTrashDeletesItsOwnFilesOnlyWhenItHasAnIndex) {
    for (const char* name : {"Trash.001", "Trash.bak", "Trash.ibk", "Trash-Old.idx"})
        TempHome::WriteFile(home.file(name), "x");
    EmptyTrashFolder();
    // Without Trash.idx the folder is not treated as existing, and none of its files are deleted.
    EXPECT_TRUE(FileExists(home.file("Trash.bak")));  // no Trash.idx: nothing goes

    TempHome::WriteFile(home.file("Trash.idx"), "x");
    EmptyTrashFolder();
    for (const char* name : {"Trash.idx", "Trash.001", "Trash.bak", "Trash.ibk"})
        EXPECT_FALSE(FileExists(home.file(name))) << name;
    // Trash-Old is a subfolder, so its files are left in place.
    EXPECT_TRUE(FileExists(home.file("Trash-Old.idx")));
}

// Properties -----------------------------------------------------------------------------

TEST_F(FolderMaintenanceTest, FolderPropertiesShowCountsFilesAndTheUnusedShare) {
    MakeFolder("Inbox-Work", {"a", "-b", "c"});
    TempHome::WriteFile(home.file("Inbox-Work.bak"), "copy");
    // The upper-case .IBK and the .bak are backups and are not listed among the folder's files.
    TempHome::WriteFile(home.file("Inbox-Work.IBK"), "copy");
    SetFolderProp("Inbox-Work", "Unread", 1);
    const std::int64_t total =
        FileSizeOrZero(IndexPath("Inbox-Work")) + FileSizeOrZero(DataFilePath("Inbox-Work"));
    const std::int32_t unused = GetFolderProp("Inbox-Work", "Unused");
    ASSERT_GT(unused, 0);

    const FolderPropertiesValues values = FolderPropertiesOf("Inbox-Work");

    // The name is the part after the last "-", and the full path joins the parts with backslashes.
    EXPECT_EQ(values.name, "Work");
    EXPECT_EQ(values.fullPath, "Inbox\\Work");
    EXPECT_EQ(values.messages, "2 message(s) total, 1 message(s) unread");
    EXPECT_EQ(values.files, (Names{home.file("Inbox-Work.001"), home.file("Inbox-Work.idx")}));
    EXPECT_EQ(values.totalSize, CalcByte(static_cast<double>(total)));
    EXPECT_EQ(values.unusedSize,
              CalcByte(unused) + " (" + std::to_string(std::lrint(unused * 100.0 / total)) + "%)");
}

TEST_F(FolderMaintenanceTest, TransmissionTimeInMinutesThenHours) {
    // −1 gives "Unknown", up to 60 is shown in minutes only, and above that in hours and minutes:
    // 125 gives 2 hours and 5 minutes.
    const std::vector<std::pair<long, std::string>> cases = {
        {-1, "Unknown"},
        {0, "0 minute(s)"},
        {60, "60 minute(s)"},
        {61, "1 hour(s), 1 minute(s)"},
        {125, "2 hour(s), 5 minute(s)"},
    };
    for (const auto& [minutes, text] : cases) EXPECT_EQ(TransmissionTime(minutes), text);
}

TEST_F(FolderMaintenanceTest, MessagePropertiesTakeTheReceivingDateFromTheHeaders) {
    const std::string sent = "Date: Mon, 12 Jan 2004 10:20:30 +0000\r\n";
    // The Received date is 90 minutes after the Date header: 11:50:30 − 10:20:30.
    const std::string received =
        "Received: from a by b; Mon, 12 Jan 2004 11:50:30 +0000\r\n" + sent +
        "Subject: hi\r\nFrom: Ann <ann@example.org>\r\nMessage-ID: <1@x>\r\n\r\nbody\r\n";
    MailMessage m = GetMailHeaders(received);
    // 1536 is the size passed in and 2 the number of attachments. The folder is shown by its last
    // name part, "Work".
    MessagePropertiesValues values = MessagePropertiesOf(m, received, "Inbox-Work", 1536, 2);
    EXPECT_EQ(values.subject, "hi");
    EXPECT_EQ(values.messageId, "<1@x>");
    EXPECT_EQ(values.folder, "Work");
    EXPECT_EQ(values.size, CalcByte(1536));
    EXPECT_EQ(values.attachments, "2");
    EXPECT_EQ(values.transmissionTime, "1 hour(s), 30 minute(s)");
    EXPECT_NE(values.timeReceived, "Unknown");

    // A receiving date before the sending date, and none at all.
    const std::string early = "Delivery-date: Mon, 12 Jan 2004 09:00:00 +0000\r\n" + received;
    EXPECT_EQ(MessagePropertiesOf(m, early, "Inbox", 1, 0).transmissionTime, "Unknown");
    // With no receiving header, both the receiving time and the transmission time are unknown.
    const std::string none = sent + "Subject: hi\r\n\r\nbody\r\n";
    values = MessagePropertiesOf(GetMailHeaders(none), none, "Inbox", 1, 0);
    EXPECT_EQ(values.timeReceived, "Unknown");
    EXPECT_EQ(values.transmissionTime, "Unknown");
}

}  // namespace
}  // namespace orv::test
