// The address book window's rules that need no window: folder names, recipient texts, the
// search through fields, and reading a plain address file.
#include "addressbook/address_entries.h"

#include <gtest/gtest.h>

#include "addressbook/address_folders.h"
#include "addressbook/address_store.h"
#include "message/mail_addresses.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::addressbook {
namespace {

TEST(AddressFolders, NamesWithReservedLettersAreRefused) {
    for (const char* name : {"Friends", "Work 2024",
                             "\xC3\x9C"
                             "bersee"})
        EXPECT_TRUE(IsValidFolderName(name)) << name;
    for (const char* name :
         {"a.b", "a-b", "a/b", "a\\b", "a:b", "a*b", "a?b", "a<b", "a>b", "a|b", "a\"b"})
        EXPECT_FALSE(IsValidFolderName(name)) << name;
}

TEST(AddressFolders, CreateRenameDeleteAndFreeNames) {
    test::ScriptedDesktop desktop;
    test::TempHome home;
    CreateAddressFolder("Friends");
    // A taken name gets the first free numbered suffix, starting at (2). Once "Friends (2)" exists
    // the next free name is "Friends (3)", while an untaken name comes back unchanged.
    EXPECT_EQ(FreeFolderName("Friends"), "Friends (2)");
    CreateAddressFolder(FreeFolderName("Friends"));
    EXPECT_EQ(FreeFolderName("Friends"), "Friends (3)");
    EXPECT_EQ(FreeFolderName("Family"), "Family");

    ABEntry entry;
    entry.name = "Kim";
    entry.mail = "kim@example.org";
    AddABEntry(entry, "Friends (2)");
    // Renaming onto the name of an existing folder fails and leaves both folders as they are.
    EXPECT_FALSE(RenameAddressFolder("Friends (2)", "Friends"));
    EXPECT_TRUE(RenameAddressFolder("Friends (2)", "Club"));
    // Club is listed before Friends although Friends was created first. The entry moved with its
    // renamed folder.
    EXPECT_EQ(AddressFolderNames(), (std::vector<std::string>{"Club", "Friends"}));
    EXPECT_EQ(ReadAddressFolder("Club").size(), 1u);

    DeleteAddressFolder("Club");
    EXPECT_FALSE(AddressFolderExists("Club"));
    // Deleting the only folder that had entries leaves the list of all entries as a single comma.
    EXPECT_EQ(AllABEntries(), ",");
}

TEST(AddressEntries, RecipientTextsAndSearch) {
    ABEntry a, b;
    a.name = "Jane Roe";
    a.mail = "jane@example.org";
    a.address = "12 Elm Street\r\nSpringfield";
    b.name = "Al";
    b.mail = "al@example.org";
    // Each recipient is the quoted name followed by the address in angle brackets, joined with ";
    // ".
    EXPECT_EQ(JoinRecipients({RecipientOf(a), RecipientOf(b)}),
              "\"Jane Roe\" <jane@example.org>; \"Al\" <al@example.org>");
    // An empty box gets no leading separator, and an empty list of recipients leaves the box
    // unchanged.
    EXPECT_EQ(AppendRecipients("", {RecipientOf(b)}), "\"Al\" <al@example.org>");
    EXPECT_EQ(AppendRecipients("x@example.org", {RecipientOf(b)}),
              "x@example.org; \"Al\" <al@example.org>");
    EXPECT_EQ(AppendRecipients("x@example.org", {}), "x@example.org");

    // The search ignores case and also covers the postal address.
    EXPECT_TRUE(EntryContains(a, "SPRINGFIELD"));  // only in the postal address
    EXPECT_FALSE(EntryContains(b, "springfield"));
}

TEST(AddressEntries, PlainAddressFileGuessesSeparatorAndColumns) {
    // The first line is skipped because it has no "@". The semicolon is taken as the separator, so
    // "Bob, Jr." stays whole, and the quotes round Bob's address are removed.
    const std::vector<ABEntry> entries = ReadAddressFile(
        "\"Name;Address\"\r\n"  // no "@": ignored
        "Jane Roe;jane@example.org\r\n"
        "Bob, Jr.;\"bob@example.org\"\n"
        "just text\n"
        "solo@example.org\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Jane Roe");
    EXPECT_EQ(entries[0].mail, "jane@example.org");
    EXPECT_EQ(entries[1].name, "Bob, Jr.");
    EXPECT_EQ(entries[1].mail, "bob@example.org");
    // A line with one field keeps the previous line's name.
    EXPECT_EQ(entries[2].name, "Bob, Jr.");
    EXPECT_EQ(entries[2].mail, "solo@example.org");

    const std::vector<ABEntry> tabbed =
        ReadAddressFile("a@example.org\tAnn\tx\nb@example.org\tBo\ty\n");
    ASSERT_EQ(tabbed.size(), 2u);
    EXPECT_EQ(tabbed[1].name, "Bo");  // the address in column 1 puts the name in column 2
    EXPECT_EQ(tabbed[1].mail, "b@example.org");
}

}  // namespace
}  // namespace orv::addressbook
