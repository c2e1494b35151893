// The address folder files: record layout, reuse of deleted records, the list of all entries,
// field widths, Windows-1252 records of the Windows program, and the legacy conversion.
#include "addressbook/address_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "addressbook/legacy_address_books.h"
#include "message/mail_addresses.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::addressbook {
namespace {

using test::TempHome;

// Gives each test a scripted desktop and a temporary home. TearDown empties the shared list of all
// entries, so one test's entries never show up in the next test.
class AddressStoreTest : public ::testing::Test {
  protected:
    void TearDown() override { AllABEntries().clear(); }

    std::string FileOf(const std::string& folder) {
        // Each folder is a file in the temporary home, named after the folder with the .adb
        // extension.
        return TempHome::ReadFile(home_.file(folder + ".adb"));
    }
    static ABEntry Entry(const std::string& name, const std::string& mail) {
        ABEntry entry;
        entry.name = name;
        entry.mail = mail;
        return entry;
    }

    test::ScriptedDesktop desktop_;
    TempHome home_;
};

// One record is 447 bytes. The name takes bytes 0 to 59, padded with blanks; Reserved takes 285 to
// 384 as zeros; and the two bytes at 445 are zero for a live record.
TEST_F(AddressStoreTest, NewFolderGetsOneRecordOf447Bytes) {
    ABEntry entry = Entry("Jane Roe", "jane@example.org");
    entry.address = "1 Main Street\r\nSpringfield";
    entry.phone = "555-0100";
    EXPECT_EQ(AddABEntry(entry, "Friends"), 1);

    const std::string bytes = FileOf("Friends");
    ASSERT_EQ(bytes.size(), 447u);
    EXPECT_EQ(bytes.substr(0, 60), "Jane Roe" + std::string(52, ' '));
    EXPECT_EQ(bytes.substr(285, 100), std::string(100, '\0'));  // Reserved
    EXPECT_EQ(bytes.substr(445, 2), std::string(2, '\0'));      // live
    // Reading the record back gives every field exactly as written, and record numbers count from
    // 1.
    EXPECT_EQ(GetABEntry(1, "Friends"), entry);
    EXPECT_EQ(AllABEntries(), ",Jane Roe,jane@example.org,");
}

TEST_F(AddressStoreTest, DeletedRecordIsReusedBeforeTheFileGrows) {
    for (const char* name : {"Ann", "Bea", "Cy"}) AddABEntry(Entry(name, "x@example.org"), "Main");
    DeleteABEntry(2, "Main");
    EXPECT_TRUE(GetABEntry(2, "Main").deleted);
    // Record 2 starts at byte 447, so its flag lies at 445+447. Deleting writes FF FF there and
    // drops the entry from the list.
    EXPECT_EQ(FileOf("Main").substr(445 + 447, 2), "\xFF\xFF");
    EXPECT_EQ(AllABEntries(), ",Ann,x@example.org,Cy,x@example.org,");

    // The freed record 2 is taken and the file stays at three records. Only the next add grows the
    // file, making record 4.
    EXPECT_EQ(AddABEntry(Entry("Dee", "dee@example.org"), "Main"), 2);
    EXPECT_EQ(FileOf("Main").size(), 3 * 447u);
    EXPECT_EQ(AddABEntry(Entry("Eve", "eve@example.org"), "Main"), 4);
    // ReadAddressFolder lists live records only, in record order, so Dee comes second.
    ASSERT_EQ(ReadAddressFolder("Main").size(), 4u);
    EXPECT_EQ(ReadAddressFolder("Main")[1].entry.name, "Dee");
}

TEST_F(AddressStoreTest, ListHasEveryFolderAndBlanksForCommas) {
    // With no folders at all, the list is a lone comma.
    EXPECT_EQ(GetAllABEntries(), ",");
    AddABEntry(Entry("Doe, John", "john@example.org"), "Main");
    AddABEntry(Entry("Team", "a@example.org,b@example.org"), "Work");
    // Entries of every folder appear in the list. Commas inside fields become blanks because
    // commas separate the list's items, so "Doe, John" becomes "Doe  John".
    EXPECT_EQ(AllABEntries(), ",Doe  John,john@example.org,Team,a@example.org b@example.org,");
}

TEST_F(AddressStoreTest, ChangeRewritesTheRecordAndTheList) {
    AddABEntry(Entry("Old", "old@example.org"), "Main");
    ChangeABEntry(1, Entry("New", "new@example.org"), "Main");
    EXPECT_EQ(GetABEntry(1, "Main").name, "New");
    EXPECT_EQ(AllABEntries(), ",New,new@example.org,");
}

TEST_F(AddressStoreTest, MissingFileOrRecordReadsEmptyAndChangesNothing) {
    // A missing file reads as an empty entry, and changing or deleting in it does not create the
    // file.
    EXPECT_EQ(GetABEntry(1, "Nowhere"), ABEntry());
    ChangeABEntry(1, Entry("A", "a@example.org"), "Nowhere");
    DeleteABEntry(1, "Nowhere");
    EXPECT_FALSE(std::filesystem::exists(home_.file("Nowhere.adb")));

    AddABEntry(Entry("A", "a@example.org"), "Main");
    // A record beyond the end of the file reads as empty. Changing it does not append a record,
    // and no error reaches the desktop.
    EXPECT_EQ(GetABEntry(2, "Main"), ABEntry());
    ChangeABEntry(2, Entry("B", "b@example.org"), "Main");
    EXPECT_EQ(FileOf("Main").size(), 447u);
    EXPECT_TRUE(desktop_.errors.empty());
}

TEST_F(AddressStoreTest, LongFieldsAreCutToTheirWidthOnACharacterBoundary) {
    ABEntry entry;
    // Comments are cut to 20 bytes and mail to 75. The name's 60-byte limit falls inside a
    // two-byte character, which is dropped whole, leaving 59 bytes.
    entry.comments = "123456789012345678901234567890";  // 30 characters
    entry.name = std::string(59, 'a') + "\xC3\xA9";     // é would straddle byte 60
    entry.mail = std::string(80, 'm');
    AddABEntry(entry, "Main");
    const ABEntry stored = GetABEntry(1, "Main");
    EXPECT_EQ(stored.comments, "12345678901234567890");
    EXPECT_EQ(stored.name, std::string(59, 'a'));
    EXPECT_EQ(stored.mail, std::string(75, 'm'));
}

TEST_F(AddressStoreTest, RecordOfTheWindowsProgramIsReadAsWindows1252) {
    std::string bytes(447, '\0');
    // A record as the Windows program writes it: single-byte letters, leading blanks, blank
    // padding, and zero bytes in the fields it never set.
    bytes.replace(0, 60, "  M\xFCller \x80" + std::string(50, ' '));
    bytes.replace(60, 75, "mueller@example.org" + std::string(56, ' '));
    TempHome::WriteFile(home_.file("Main.adb"), bytes);
    const ABEntry entry = GetABEntry(1, "Main");
    // Leading and trailing blanks are trimmed, and the Windows-1252 bytes come out as UTF-8.
    EXPECT_EQ(entry.name, "M\xC3\xBCller \xE2\x82\xAC");  // Müller €
    EXPECT_EQ(entry.address, "");                         // never set: zero bytes
    // The file was written without going through the store, so the list has to be rebuilt
    // explicitly before it shows the entry.
    RefreshAllABEntries();
    EXPECT_EQ(AllABEntries(), ",M\xC3\xBCller \xE2\x82\xAC,mueller@example.org,");
}

TEST_F(AddressStoreTest, LegacyBookIsConvertedWithDeletedEntriesLeftUnwritten) {
    // A legacy book with sections numbered from 1, one entry marked deleted by its name, a letter
    // that is not UTF-8, and a gap before section 5.
    TempHome::WriteFile(home_.file("Old.OAB"),
                        "[Address1]\r\nName=Alice\r\nMail=alice@example.org\r\n"
                        "[Address2]\r\nName=X-Deleted\r\nMail=gone@example.org\r\n"
                        "[Address3]\r\nName=B\xF6rje\r\nMail=borje@example.org\r\n"
                        "[Address5]\r\nName=Beyond the gap\r\nMail=never@example.org\r\n");
    // Returns the number of books converted, and the old file is removed.
    EXPECT_EQ(ConvertLegacyAddressBooks(), 1);

    EXPECT_FALSE(std::filesystem::exists(home_.file("Old.OAB")));
    const std::string bytes = FileOf("Old");
    // Three records: the section after the gap is not written, and the deleted entry's record is
    // left all zeros.
    ASSERT_EQ(bytes.size(), 3 * 447u);
    EXPECT_EQ(bytes.substr(447, 447), std::string(447, '\0'));
    EXPECT_EQ(bytes.substr(135, 150), std::string(150, '\0'));  // only Name and Mail set
    EXPECT_EQ(GetABEntry(3, "Old").name, "B\xC3\xB6rje");
    EXPECT_EQ(AllABEntries(), ",Alice,alice@example.org,B\xC3\xB6rje,borje@example.org,");
    // The unwritten record is no entry, and the next one takes its place.
    EXPECT_EQ(ReadAddressFolder("Old").size(), 2u);
    // The all-zero record 2 counts as free, so the next add reuses it.
    EXPECT_EQ(AddABEntry(Entry("Carl", "carl@example.org"), "Old"), 2);
}

}  // namespace
}  // namespace orv::addressbook
