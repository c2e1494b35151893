// orvmail-cli contacts: contacts imported from vCard and CSV, listed, and exported again.
#include <gtest/gtest.h>

#include "addressbook/contacts_csv.h"
#include "addressbook/contacts_vcard.h"
#include "cli_run.h"
#include "message/mail_addresses.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Imports a vCard into a named book and a CSV file into the default book. It then lists all books
// and one book, exports everything to CSV and one book to vCard, and reads both files back with
// the address book parsers.
TEST(ContactsCli, ImportListAndExport) {
    TempHome files;
    TempHome home;
    TempHome::WriteFile(files.file("friends.vcf"),
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Example\r\n"
                        "EMAIL:ann@example.org\r\nEND:VCARD\r\n");
    TempHome::WriteFile(files.file("team.csv"), "Name,E-Mail\r\nBo,bo@example.org\r\n");

    CliRun run = Cli({"contacts", "import", files.file("friends.vcf"), "Friends"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 1 contact(s) into Friends\n");
    // With no book named, the CSV contact lands in Main, as the listing below shows.
    ASSERT_EQ(Cli({"contacts", "import", files.file("team.csv")}).code, 0);

    // Books are listed by name, and each contact is numbered from 1 within its book, with number,
    // name and address separated by tabs.
    run = Cli({"contacts", "list"});
    EXPECT_EQ(run.out,
              "Friends\n  1\tAnn Example\tann@example.org\nMain\n  1\tBo\tbo@example.org\n");
    EXPECT_EQ(Cli({"contacts", "list", "Friends"}).out,
              "Friends\n  1\tAnn Example\tann@example.org\n");

    // With no book named, the export holds both books, so the CSV has two entries.
    ASSERT_EQ(Cli({"contacts", "export", files.file("all.csv")}).code, 0);
    const auto csv = addressbook::ReadContactsCsv(TempHome::ReadFile(files.file("all.csv")));
    ASSERT_EQ(csv.entries.size(), 2u);
    ASSERT_EQ(Cli({"contacts", "export", files.file("main.vcf"), "Main"}).code, 0);
    const auto cards = addressbook::ReadVCards(TempHome::ReadFile(files.file("main.vcf")));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].mail, "bo@example.org");
    // Empties the process-wide entry list so that later tests in this process start with no
    // contacts.
    AllABEntries().clear();
}

TEST(ContactsCli, RefusesWhatItCannotDo) {
    TempHome home;
    EXPECT_EQ(Cli({"contacts", "export", "/tmp/contacts.txt"}).code, 2);
    // x.csv does not exist, yet the code is 2 rather than the 1 a missing file gets below, so the
    // book name a.b is refused before the file is read.
    EXPECT_EQ(Cli({"contacts", "import", "x.csv", "a.b"}).code, 2);
    EXPECT_EQ(Cli({"contacts", "list", "Nowhere"}).code, 1);
    EXPECT_EQ(Cli({"contacts", "import", home.file("missing.vcf")}).code, 1);
    EXPECT_EQ(Cli({"contacts"}).code, 2);
}

}  // namespace
}  // namespace orv::test
