// orvmail-cli render on the display fixtures: the shown text with header lines and notes, the
// attachment list, the prepared HTML page, and no temporary files left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli_run.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Joins ORV_FIXTURES_DIR straight onto "display/", so the macro has to end with a path separator
// for the path to come out right.
std::string Fixture(const std::string& name) {
    return std::string(ORV_FIXTURES_DIR) + "display/" + name;
}

// Looks only at the top level of the folder and keeps names that start with "~OV"; rfind from
// position 0 can only match at the start, so it works as a prefix test.
std::vector<std::string> TempFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("~OV", 0) == 0) found.push_back(name);
    }
    return found;
}

// One fixture rendered from the file and again from the store must give the same text byte for
// byte, so storing the message changes nothing in what render shows.
TEST(RenderCommand, FileAndStoredMessageShowTextNoteAndAttachments) {
    TempHome home;
    // Header labels are padded to the width of "Subject: ", two empty lines follow the headers,
    // and the note line ends in a space before its newline; the exact compare fails if any of
    // these change.
    const std::string expected =
        "Subject: Two files\n"
        "Date:    Tue, 01 Dec 2026 10:00:00 +0100\n"
        "From:    Anna Berg <anna@example.org>\n"
        "To:      ben@example.net\n\n\n"
        "Hello Ben,\nhere are the two files. Gr\xC3\xBC\xC3\x9F"
        "e\n"
        "[This message has attachments] \n"
        "Attachments:\n"
        "  1  File \"report.pdf\"\n"
        "  2  Data dump\n";
    CliRun run = Cli({"render", "--file", Fixture("mixed_two_files.eml")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, expected);

    ASSERT_EQ(Cli({"import", "Inbox", Fixture("mixed_two_files.eml")}).code, 0);
    // The import went into an empty Inbox, whose first message gets number 2, so the stored copy
    // is rendered by that number.
    run = Cli({"render", "Inbox", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

TEST(RenderCommand, EncodedSubjectAndUtf8BodyAreShownAsWritten) {
    TempHome home;
    const std::string file = home.file("today.eml");
    TempHome::WriteFile(file,
                        "From: anna@example.org\r\n"
                        "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_=E2=80=93_caf=C3=A9?=\r\n"
                        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                        "Content-Transfer-Encoding: 8bit\r\n\r\n"
                        "Grüße aus Köln – “quoted” 日本語 €\r\n");
    const CliRun run = Cli({"render", "--file", file});
    ASSERT_EQ(run.code, 0) << run.err;
    // The encoded-word subject must come out decoded while the 8bit body passes through unchanged,
    // with one more newline after the body's own.
    EXPECT_EQ(run.out,
              "Subject: Grüße – café\nFrom:    anna@example.org\n\n\n"
              "Grüße aus Köln – “quoted” 日本語 €\n\n");
}

TEST(RenderCommand, HTMLAsTextOrAsThePreparedPage) {
    TempHome home;
    CliRun run = Cli({"render", "--file", Fixture("alternative.eml")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Plain version of the news.\n[This message is also available in HTML]"),
              std::string::npos);

    // --html prints the prepared page instead of text; the check after it shows that any temporary
    // files made for the page are gone once the command ends.
    run = Cli({"render", "--html", "--file", Fixture("alternative.eml")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("<title>Newsletter</title>"), std::string::npos);
    EXPECT_NE(run.out.find("HTML <b>version</b> of the news."), std::string::npos);
    EXPECT_TRUE(TempFilesIn(home.path()).empty());

    // A message with no HTML part makes --html fail with exit code 1, not the usage error code 2.
    run = Cli({"render", "--html", "--file", Fixture("quotes.eml")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("no HTML"), std::string::npos);
}

TEST(RenderCommand, PageTakesTheColoursOfTheSettings) {
    TempHome home;
    // 65280 is 0x00FF00, so the page is expected to carry it as six hex digits in its text
    // attribute.
    WriteSetting(setting::kMsgColor.name, "65280");
    const CliRun run = Cli({"render", "--html", "--file", Fixture("alternative.eml")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("text=#00FF00"), std::string::npos) << run.out;
}

TEST(RenderCommand, RelatedPicturesAreNotLeftBehindForText) {
    TempHome home;
    const CliRun run = Cli({"render", "--file", Fixture("related.eml")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Look at this dot."), std::string::npos);
    EXPECT_EQ(run.out.find("Attachments:"), std::string::npos);
    EXPECT_TRUE(TempFilesIn(home.path()).empty());
}

TEST(RenderCommand, UUEncodedFilesAndUsageErrors) {
    TempHome home;
    const CliRun run = Cli({"render", "--file", Fixture("uuencoded_two_files.eml")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Text before the files.\n\n[This message has attachments] \n"
                           "Attachments:\n  1  File \"one.txt\"\n  2  File \"two.txt\"\n"),
              std::string::npos)
        << run.out;
    // Exit code 2 marks usage errors: a folder without a message number, and --file without a
    // path.
    EXPECT_EQ(Cli({"render", "Inbox"}).code, 2);
    EXPECT_EQ(Cli({"render", "--file"}).code, 2);
}

}  // namespace
}  // namespace orv::test
