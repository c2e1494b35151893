// Contacts in and out as vCard and CSV: round trips, files in the shapes other programs
// export, and import into and export from the address folders.
#include "addressbook/contacts_files.h"

#include <gtest/gtest.h>

#include "addressbook/address_store.h"
#include "addressbook/contacts_csv.h"
#include "addressbook/contacts_vcard.h"
#include "core/text_codec.h"
#include "message/mail_addresses.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::addressbook {
namespace {

std::vector<ABEntry> Sample() {
    ABEntry full;
    full.name = "Zo\xC3\xAB O'Brien-\xE5\xB1\xB1\xE7\x94\xB0, Jr.; \"Z\"";  // Zoë ... 山田
    full.mail = "zoe@example.org";
    full.address = "12 Elm Street\r\nSpringfield, IL; USA\\East";
    full.phone = "+1 555 0100";
    full.mobile = "+1 555 0199";
    full.comments = "met at the fair";
    ABEntry bare;
    bare.mail = "only@example.org";
    ABEntry longName;
    longName.name = std::string(40, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(40, 'y');
    longName.mail = "long@example.org";
    return {full, bare, longName};
}

TEST(ContactsFiles, VCardRoundTripFoldsLongLines) {
    const std::string text = WriteVCards(Sample());
    EXPECT_EQ(ReadVCards(text), Sample());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - pos, 75u);
        pos = end + 2;
    }
    EXPECT_NE(text.find("VERSION:3.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("TEL;TYPE=CELL:+1 555 0199\r\n"), std::string::npos);
}

TEST(ContactsFiles, VCardsInOtherProgramsShapes) {
    const std::string exported =
        // 3.0 with grouped properties, a folded note and a photo to skip
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Jane;;;\r\nFN:Jane Roe\r\n"
        "item1.EMAIL;type=INTERNET:jane.work@example.org\r\n"
        "ITEM2.EMAIL;type=INTERNET;type=pref:jane@example.org\r\n"
        "item1.X-ABLabel:_$!<Other>!$_\r\n"
        "TEL;type=CELL;type=VOICE;type=pref:+44 7700 900123\r\n"
        "TEL;type=FAX:+44 20 7946 0000\r\nTEL;type=HOME:+44 20 7946 0018\r\n"
        "item3.ADR;type=HOME:;;1 High St;London;;N1 9GU;UK\r\n"
        "NOTE:first line\\nsecond line with a very long text that the export\r\n"
        "  folded\r\n"
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
        " AAAQABAAD\r\nEND:VCARD\r\n"
        // 2.1 with a quoted-printable name in Latin-1, softly broken over two lines
        "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\n"
        "=FCrgen\nFN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:J=FCrgen M=FC=\nller\n"
        "EMAIL;PREF;INTERNET:juergen@example.de\nTEL;CELL:0171 1234567\n"
        "AGENT:\nBEGIN:VCARD\nFN:Not a contact\nEND:VCARD\nEND:VCARD\n"
        // 4.0 with no FN and a tel: address
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Tanaka;Yuki;;;\r\n"
        "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+81-3-1234-5678\r\n"
        "EMAIL:yuki@example.jp\r\nEND:VCARD\r\n";
    const std::vector<ABEntry> entries = ReadVCards(exported);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Jane Roe");
    EXPECT_EQ(entries[0].mail, "jane@example.org");
    EXPECT_EQ(entries[0].mobile, "+44 7700 900123");
    EXPECT_EQ(entries[0].phone, "+44 20 7946 0018");
    EXPECT_EQ(entries[0].address, "1 High St\r\nLondon\r\nN1 9GU\r\nUK");
    EXPECT_EQ(entries[0].comments,
              "first line\r\nsecond line with a very long text that the export folded");
    EXPECT_EQ(entries[1].name, "J\xC3\xBCrgen M\xC3\xBCller");
    EXPECT_EQ(entries[1].mail, "juergen@example.de");
    EXPECT_EQ(entries[1].mobile, "0171 1234567");
    EXPECT_EQ(entries[2].name, "Yuki Tanaka");
    EXPECT_EQ(entries[2].phone, "+81-3-1234-5678");
    EXPECT_EQ(entries[2].mail, "yuki@example.jp");
}

// A double quote in a value is an ordinary character: it does not hide the separators of the
// components behind it, so such an address survives export and import unchanged.
TEST(ContactsFiles, VCardValueWithADoubleQuoteKeepsItsComponents) {
    const std::vector<ABEntry> read = ReadVCards(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\"Neil;Sean;;;\r\n"
        "ADR:;;Pier 7 \"North;Harbour Town;;;\r\nEND:VCARD\r\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "Sean O\"Neil");
    EXPECT_EQ(read[0].address, "Pier 7 \"North\r\nHarbour Town");
    EXPECT_EQ(ReadVCards(WriteVCards(read)), read);
}

TEST(ContactsFiles, CsvRoundTripAndOtherHeaders) {
    const std::string text = WriteContactsCsv(Sample());
    EXPECT_TRUE(text.starts_with("Name,E-Mail,Address,Phone,Mobile,Comments\r\n"));
    const CsvContacts back = ReadContactsCsv(text);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.entries, Sample());

    const CsvContacts other = ReadContactsCsv(
        "\xEF\xBB\xBF"
        "First,Email Address,Notes,Full Name\n"
        "x,ann@example.org,\"said \"\"hi\"\"\",Ann\n"
        "y,bo@example.org\n");
    ASSERT_EQ(other.entries.size(), 2u);
    EXPECT_EQ(other.entries[0].name, "Ann");
    EXPECT_EQ(other.entries[0].mail, "ann@example.org");
    EXPECT_EQ(other.entries[0].comments, "said \"hi\"");
    EXPECT_EQ(other.entries[1].mail, "bo@example.org");

    EXPECT_NE(ReadContactsCsv("a,b\nc,d\n").error, "");
    EXPECT_EQ(ReadContactsCsv("Name;E-Mail\nM\xFCller;m@example.org\n").error, "");
    EXPECT_EQ(ReadContactsCsv("Name,E-Mail\nM\xFCller,m@example.org\n").entries[0].name,
              "M\xC3\xBCller");
}

TEST(ContactsFiles, ImportIntoAFolderAndExportAll) {
    test::ScriptedDesktop desktop;
    test::TempHome home;
    test::TempHome::WriteFile(
        home.file("in.vcf"),
        WriteVCards(Sample()) + "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:x\r\nEND:VCARD\r\n");
    const ContactsImport imported = ImportContactsFile(home.file("in.vcf"), "Imported");
    EXPECT_EQ(imported.error, "");
    EXPECT_EQ(imported.added, 3);  // the card without name and address is left out
    EXPECT_NE(AllABEntries().find(",only@example.org,"), std::string::npos);

    test::TempHome::WriteFile(home.file("in.txt"), "Name,E-Mail\nKim,kim@example.org\n");
    EXPECT_EQ(ImportContactsFile(home.file("in.txt"), "Main").added, 1);
    EXPECT_NE(ImportContactsFile(home.file("missing.csv"), "Main").error, "");

    const std::vector<ABEntry> all = ReadVCards(ContactsText({}, ContactsFormat::VCard));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].name, Sample()[0].name);  // "Imported" before "Main"
    EXPECT_EQ(all[3].name, "Kim");
    EXPECT_EQ(ReadContactsCsv(ContactsText({"Main"}, ContactsFormat::Csv)).entries.size(), 1u);
    AllABEntries().clear();
}

// Files as other programs and damaged transfers leave them: each imports what it holds, or
// fails with a reason, never nothing without one.
TEST(ContactsFiles, DamagedAndForeignFilesImportWhatTheyHoldOrFail) {
    // A stray quote stands for itself; an unclosed one does not swallow the rows behind it.
    const CsvContacts quotes = ReadContactsCsv(
        "Name,E-Mail\n\"Ann,ann@example.org\nBo \"Bobby\" Lee,bo@example.org\nCy,cy@example.org\n");
    ASSERT_EQ(quotes.entries.size(), 3u);
    EXPECT_EQ(quotes.entries[0].name, "\"Ann");
    EXPECT_EQ(quotes.entries[0].mail, "ann@example.org");
    EXPECT_EQ(quotes.entries[1].name, "Bo \"Bobby\" Lee");
    EXPECT_EQ(quotes.entries[2].mail, "cy@example.org");

    // "Unicode text" of spreadsheets: UTF-16 with a byte-order mark, either byte order.
    const std::string little = Utf8ToUtf16Le("Name,E-Mail\r\nZo\xC3\xAB,zoe@example.org\r\n");
    std::string big = little;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    for (const std::string& file : {"\xFF\xFE" + little, "\xFE\xFF" + big}) {
        const CsvContacts utf16 = ReadContactsCsv(file);
        EXPECT_EQ(utf16.error, "");
        ASSERT_EQ(utf16.entries.size(), 1u);
        EXPECT_EQ(utf16.entries[0].name, "Zo\xC3\xAB");
    }

    test::ScriptedDesktop desktop;
    test::TempHome home;
    test::TempHome::WriteFile(home.file("cut.vcf"),
                              "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nFN:Bo\r\nEMAIL:bo@example.org\r\n");
    const ContactsImport cut = ImportContactsFile(home.file("cut.vcf"), "Main");
    EXPECT_EQ(cut.error, "");
    EXPECT_EQ(cut.added, 2);
    EXPECT_NE(AllABEntries().find(",bo@example.org,"), std::string::npos);
    test::TempHome::WriteFile(home.file("empty.vcf"), "nothing of a card here\r\n");
    const ContactsImport empty = ImportContactsFile(home.file("empty.vcf"), "Main");
    EXPECT_NE(empty.error, "");
    EXPECT_EQ(empty.added, 0);
}

// A folder's record numbers are 16-bit: more contacts than fit are refused whole, with the
// limit named.
TEST(ContactsFiles, MoreContactsThanAFolderHoldsAreRefusedWithTheLimitNamed) {
    test::ScriptedDesktop desktop;
    test::TempHome home;
    std::string csv = "Name,E-Mail\n";
    for (int i = 0; i < 100000; ++i)
        csv += "P" + std::to_string(i) + ",p" + std::to_string(i) + "@example.org\n";
    test::TempHome::WriteFile(home.file("many.csv"), csv);
    const ContactsImport many = ImportContactsFile(home.file("many.csv"), "Main");
    EXPECT_EQ(many.added, 0);
    EXPECT_NE(many.error.find("at most 32767 entries"), std::string::npos) << many.error;
    EXPECT_TRUE(ReadAddressFolder("Main").empty());

    // Adding directly (the address book window's import) leaves the folder as it was too.
    AddABEntry(ABEntry{}, "Main");
    const std::vector<ABEntry> tooMany(kMaxRecordNumber, ABEntry{});
    EXPECT_TRUE(AddABEntries(tooMany, "Main").empty());
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].description.find("at most 32767 entries"), std::string::npos);
    EXPECT_EQ(ReadAddressFolder("Main").size(), 1u);
    EXPECT_EQ(FreeEntryCount("Main"), kMaxRecordNumber - 1);
}

}  // namespace
}  // namespace orv::addressbook
