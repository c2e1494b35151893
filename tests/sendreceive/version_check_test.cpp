// The versions file and the check for a new version against the test's HTTPS server.
#include "sendreceive/version_check.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/program_version.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/version.h"
#include "sendreceive/versions_file.h"
#include "support/http_test_server.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/test_certificates.h"

namespace orv::sendreceive {
namespace {

using test::HttpTestServer;

// The two header lines that a versions file must begin with. The parser rejects content that lacks
// them. Content holding only these lines is still accepted, and it then has an empty version and
// no web address.
const std::string kHead = "# versions.txt\r\n# KELBRUN auto update information file\r\n";

// A version text whose revision is the program's own plus ahead.
std::string VersionAhead(long ahead) {
    // The revision is printed with zero padding to three digits, so RevisionOf reads it back from
    // the last three characters. For example, an own version of 1.02.007 with ahead 1 gives
    // "1.02.008".
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%03ld", kVersionMajor, kVersionMinor,
                  kVersionRevision + ahead);
    return text;
}

// The Webpage value is relative, so the page that gets opened is joined to the file's WebAddress,
// or looked for beside the versions file. The Download value names a local file, which the offer
// tests check is never requested.
std::string OwnSection(const std::string& version) {
    return "[OrvMail]\r\nCurrent Version: " + version +
           "\r\nDate: 2027-01-15\r\nWebpage: orvmail/\r\nDownload: file:///tmp/setup.sh\r\n"
           "Whatsnew: news/whatsnew.txt\r\n";
}

// Top-level addresses are read with their outer spaces trimmed, even GermanWebAddress inside
// another section. A section header with surrounding spaces still matches, but one that merely
// begins with the key does not. A later "Current version" line does not replace the first value,
// and the Date of a second matching section is not taken.
TEST(VersionsFileTest, TheOwnSectionAndTheMakersAddressesAreRead) {
    const std::string content = kHead +
                                "WebAddress:  https://maker.example/ \r\n"
                                "[OrvMailer]\r\nCurrent Version: 9.99.999\r\n"
                                "  [OrvMail]  \r\nCurrent Version: 1.02.007\r\nDate: today\r\n"
                                "Webpage: https://maker.example/orvmail\r\nDownload: setup.bin\r\n"
                                "Whatsnew: new.txt\r\nCurrent version: 5.00.500\r\n"
                                "[Other]\r\nDate: other\r\nGermanWebAddress: https://de.example\r\n"
                                "[OrvMail]\r\nDate: last";
    const auto file = ParseVersionsFile(content, "OrvMail");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->webAddress, "https://maker.example/");
    EXPECT_EQ(file->germanWebAddress, "https://de.example");
    EXPECT_EQ(file->version, "1.02.007");
    EXPECT_EQ(file->date, "today");  // the last piece has no CR LF: it is not read
    EXPECT_EQ(file->webpage, "https://maker.example/orvmail");
    EXPECT_EQ(file->whatsnew, "new.txt");
}

// This loop rejects five kinds of content: a wrong second header line, a first line without the
// space after '#', a header missing its final CR LF, an empty answer and an HTML page.
TEST(VersionsFileTest, OnlyAnUpdateInformationFileIsRead) {
    for (const std::string content :
         {"# versions.txt\r\n# Other file\r\n[OrvMail]\r\nCurrent Version: 1.00.009\r\n",
          "#versions.txt\r\n# Kelbrun auto update information file\r\n",
          "# versions.txt\r\n# Kelbrun auto update information file", "", "<html>\r\n"}) {
        EXPECT_FALSE(ParseVersionsFile(content, "OrvMail")) << content;
    }
    // The header alone is a valid file: the version comes back empty and the optional web address
    // is absent.
    const auto empty = ParseVersionsFile(kHead, "OrvMail");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->version, "");
    EXPECT_FALSE(empty->webAddress);
}

// " 1.02.105 " gives 105, so surrounding spaces are dropped before the last three characters are
// taken. "12" is shorter than three characters, so it is read whole. OfferRevision is true only
// for (5, 4, 4); it is false when the third argument rises to 5 or the first drops to 4.
TEST(VersionsFileTest, TheRevisionIsTheLastThreeCharacters) {
    EXPECT_EQ(RevisionOf(" 1.02.105 "), 105);
    EXPECT_EQ(RevisionOf("2.00.007"), 7);
    EXPECT_EQ(RevisionOf("12"), 12);
    EXPECT_TRUE(OfferRevision(5, 4, 4));
    EXPECT_FALSE(OfferRevision(5, 4, 5));
    EXPECT_FALSE(OfferRevision(4, 4, 3));
}

class VersionCheckTest : public ::testing::Test {
  protected:
    VersionCheckTest() {
        const test::TestCertificates made = test::MakeTestCertificates(home.path(), "IP:127.0.0.1");
        access.caFile = made.authorityFile;
        test::WriteServerFiles(made, home.file("server.pem"), home.file("server.key"));
        server = std::make_unique<HttpTestServer>(home.file("https"), home.file("server.pem"),
                                                  home.file("server.key"));
        WriteSetting(setting::kUpdateURL, server->url("/updates/versions.txt"));
        server->putFile("updates/news/whatsnew.txt", "Faster.\nSafer.\n");
    }

    void publish(const std::string& content) { server->putFile("updates/versions.txt", content); }
    // Every check passes the display name used in the prompt, the section key, an empty third
    // argument, and the fixture's host access.
    VersionCheckResult check() { return CheckForNewVersion("ORVAN Mail", "OrvMail", "", access); }
    // Scans every request line the server logged, so callers can assert that some path was never
    // fetched.
    bool requested(const std::string& text) const {
        for (const std::string& line : server->requests())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    test::TempHome home;
    test::ScriptedDesktop desk;
    UpdateHostAccess access;
    std::unique_ptr<HttpTestServer> server;
};

TEST_F(VersionCheckTest, ANewerVersionIsOfferedOnce) {
    const std::string version = VersionAhead(1);
    publish(kHead + "WebAddress: https://maker.example/\r\n" + OwnSection(version));
    desk.boxAnswers = {"3;"};
    const VersionCheckResult offered = check();
    // On a mismatch, the streamed failure text shows why the check did not offer.
    EXPECT_EQ(offered.result, 1) << offered.failure;
    ASSERT_EQ(desk.boxes.size(), 1u);
    EXPECT_EQ(desk.boxes[0].prompt,
              "A new version of ORVAN Mail has been published. It is version " + version +
                  " from 2027-01-15 (you are currently running version " + ProgramVersionText() +
                  ").\r\n\r\nHere is an excerpt of the new features:\r\nFaster.\r\nSafer.\r\n");
    EXPECT_EQ(desk.boxes[0].title, "New OrvMail version " + version);
    EXPECT_EQ(desk.boxes[0].buttons, "Download;Website;Dismiss");
    // The stored value is the offered revision, one above the program's own. This is what makes
    // the next check of the same file return 0.
    EXPECT_EQ(ReadSetting(setting::kLastCheckedVer), std::to_string(kVersionRevision + 1));
    EXPECT_EQ(ReadSetting(setting::kWebAddress), "https://maker.example/");
    EXPECT_TRUE(desk.openedPages.empty());

    // The same file again: the revision equals the stored one, so nothing is offered and no box
    // appears.
    EXPECT_EQ(check().result, 0);
    EXPECT_EQ(desk.boxes.size(), 1u);

    // Two ahead is above the stored revision, so a second box is shown.
    publish(kHead + OwnSection(VersionAhead(2)));
    EXPECT_EQ(check().result, 1);
    EXPECT_EQ(desk.boxes.size(), 2u);
}

// Higher versions in other sections are ignored, including a section whose name only begins with
// the key. Equal revisions leave the last-checked setting empty.
TEST_F(VersionCheckTest, TheSameVersionOffersNothingWhateverOtherSectionsSay) {
    publish(kHead + "[OrvMailPro]\r\nCurrent Version: 9.99.999\r\n" +
            OwnSection(ProgramVersionText()) + "[Other]\r\nCurrent Version: 9.99.998\r\n");
    const VersionCheckResult same = check();
    EXPECT_EQ(same.result, 0) << same.failure;
    EXPECT_TRUE(desk.boxes.empty());
    EXPECT_EQ(ReadSetting(setting::kLastCheckedVer), "");
}

// Download and Website both show the release page in the browser; the download target is
// neither fetched nor opened.
TEST_F(VersionCheckTest, TheOfferOpensTheReleasePageNeverTheDownload) {
    // Button 1 is Download, which plays the download sound; button 2 is Website; button 3
    // dismisses. The page is WebAddress plus Webpage, and with German chosen the GermanWebAddress
    // is used instead.
    const struct {
        std::string answer;
        std::string language;
        std::vector<std::string> pages;
        std::vector<std::string> sounds;
    } cases[] = {
        {"1;", "English", {"https://maker.example/orvmail/"}, {sound::kDownload}},
        {"2;", "English", {"https://maker.example/orvmail/"}, {}},
        {"2;", "German", {"https://maker.example/de/orvmail/"}, {}},
        {"3;", "English", {}, {}},
    };
    // Each row publishes a revision one higher than the row before. Otherwise the revision stored
    // by the previous row would suppress the offer, and check() would return 0.
    long ahead = 0;
    for (const auto& row : cases) {
        publish(kHead + "WebAddress: https://maker.example/\r\n" +
                "GermanWebAddress: https://maker.example/de/\r\n" +
                OwnSection(VersionAhead(++ahead)));
        // The language choice is read from the Main section of XS.INI on each check.
        WriteINIString("Main", "Language", row.language, "XS.INI");
        desk.boxAnswers = {row.answer};
        desk.openedPages.clear();
        desk.sounds.clear();
        EXPECT_EQ(check().result, 1) << row.answer;
        EXPECT_EQ(desk.openedPages, row.pages) << row.answer;
        EXPECT_EQ(desk.sounds, row.sounds) << row.answer;
    }
    EXPECT_FALSE(requested("setup"));
}

// What a versions file names is opened only as a web page: other addresses are not stored,
// and a page without a usable base is looked for beside the versions file.
TEST_F(VersionCheckTest, OnlyWebAddressesAreKeptAndOpened) {
    // A file address is not stored as the web address. The relative Webpage is then resolved
    // beside the versions file, giving /updates/orvmail/ on the test server.
    publish(kHead + "WebAddress: file:///usr/bin/\r\n" + OwnSection(VersionAhead(1)));
    desk.boxAnswers = {"1;"};
    EXPECT_EQ(check().result, 1);
    EXPECT_EQ(ReadSetting(setting::kWebAddress), "");
    EXPECT_EQ(desk.openedPages, std::vector<std::string>{server->url("/updates/orvmail/")});
}

TEST_F(VersionCheckTest, AFailedCheckSaysWhyAndOffersNothing) {
    // The answer is capped at 1048576 bytes, so a 2 MiB body fails before it is parsed.
    const struct {
        std::string content;
        std::string failure;
    } cases[] = {
        {"# versions.txt\r\n# something else\r\n" + OwnSection(VersionAhead(1)),
         "The update address holds no update information file"},
        {kHead + "[Other]\r\nCurrent Version: 9.99.999\r\n",
         "The update information names no version"},
        {kHead + std::string(2 * 1024 * 1024, 'x'), "The answer is larger than 1048576 bytes"},
    };
    for (const auto& row : cases) {
        publish(row.content);
        const VersionCheckResult failed = check();
        EXPECT_EQ(failed.result, -1);
        EXPECT_EQ(failed.failure, row.failure);
    }
    // A missing file yields the host's status code in the failure text.
    WriteSetting(setting::kUpdateURL, server->url("/updates/missing.txt"));
    EXPECT_EQ(check().failure, "The update host answered 404");
    EXPECT_TRUE(desk.boxes.empty());
}

// Both refusals happen before any request: neither server logs one. An empty address also makes
// UpdateAddressSet false.
TEST_F(VersionCheckTest, OnlyAnHttpsAddressIsAsked) {
    HttpTestServer plain(home.file("http"));
    plain.putFile("versions.txt", kHead + OwnSection(VersionAhead(1)));
    WriteSetting(setting::kUpdateURL, plain.url("/versions.txt"));
    EXPECT_EQ(check().failure, "The update address is not an https address");
    WriteSetting(setting::kUpdateURL, "");
    EXPECT_FALSE(UpdateAddressSet());
    EXPECT_EQ(check().failure, kNoUpdateAddressText);
    EXPECT_TRUE(plain.requests().empty());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(VersionCheckTest, TheUpdateHostMustProveItsName) {
    publish(kHead + OwnSection(VersionAhead(1)));
    // With no CA file given, the test authority is not trusted, so the TLS handshake fails and the
    // check returns -1 without a box.
    access.caFile.clear();
    EXPECT_EQ(check().result, -1);
    EXPECT_TRUE(desk.boxes.empty());
}

}  // namespace
}  // namespace orv::sendreceive
