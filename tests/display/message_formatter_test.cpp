/*
 * Runs FormatMail end to end on fixture files and inline mails, and checks the FormattedMail it
 * returns: the flattened runs with their colours and link flags, the subject, the attachment
 * captions and tags, the temporary files, the written HTML page, and the state kept for later
 * actions. The fixture gives each test fresh settings, which the tests change before formatting.
 * Some tests feed a result back in, for example the kept source with HTML forced, or pass a
 * progress callback. RunsWith picks out runs by their text so their look can be checked.
 */
#include "display/message_formatter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "message/attachment_file.h"
#include "message/base64.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

std::string Fixture(const std::string& name) {
    // The fixture directory is set at compile time and is joined directly to "display/", so it
    // must end with a separator.
    return test::TempHome::ReadFile(std::string(ORV_FIXTURES_DIR) + "display/" + name);
}

class FormatMailTest : public ::testing::Test {
  protected:
    // forceHTML defaults to false, so HTML is only forced where a test asks for it.
    FormattedMail format(const std::string& mail, bool forceHTML = false) {
        return FormatMail(mail, forceHTML, settings);
    }
    std::string text(const FormattedMail& shown) { return RunsText(shown.runs); }

    test::TempHome home;
    test::ScriptedDesktop desk;
    DisplaySettings settings;
};

// The runs that hold the given text, with their look.
std::vector<DisplayRun> RunsWith(const FormattedMail& shown, const std::string& piece) {
    std::vector<DisplayRun> found;
    // Returns copies of every run holding the piece, or an empty vector, so callers assert the
    // size before indexing.
    for (const auto& run : shown.runs) {
        if (run.text.find(piece) != std::string::npos) found.push_back(run);
    }
    return found;
}

TEST_F(FormatMailTest, MixedWithTextAndTwoFiles) {
    const auto shown = format(Fixture("mixed_two_files.eml"));
    EXPECT_EQ(shown.subject, "Two files");
    // The default settings show Subject, Date, From and To, and an attachment note in brackets
    // with a trailing space follows the body.
    EXPECT_EQ(text(shown),
              "Subject: Two files\r\n"
              "Date:    Tue, 01 Dec 2026 10:00:00 +0100\r\n"
              "From:    Anna Berg <anna@example.org>\r\n"
              "To:      ben@example.net\r\n\r\n\r\n"
              "Hello Ben,\r\nhere are the two files. Grüße\r\n[This message has attachments] ");
    EXPECT_TRUE(shown.attached);
    ASSERT_EQ(shown.attachments.size(), 2u);
    EXPECT_EQ(shown.attachments[0].caption, "File \"&report.pdf\"");
    // A part without a file name gets a caption without "File".
    EXPECT_EQ(shown.attachments[1].caption, "&Data dump");
    // The tag starts with the message's header lines and holds the part's base64 body, so it
    // carries enough to rebuild the file alone.
    EXPECT_EQ(shown.attachments[0].tag().rfind("From: Anna Berg", 0), 0u);
    EXPECT_NE(shown.attachments[0].tag().find("JVBERi0xLjQK"), std::string::npos);
    EXPECT_EQ(shown.state.chosenPart, 0);
    // Part 0 is the shown text and parts 1 and 2 are the files.
    EXPECT_EQ(shown.state.attachmentParts, (std::vector<int>{1, 2}));
    // The kept plain text has no trailing CRLF.
    EXPECT_EQ(shown.state.currPlainText, "Hello Ben,\r\nhere are the two files. Grüße");

    const auto header = RunsWith(shown, "Subject: ");
    ASSERT_EQ(header.size(), 1u);
    // Header lines and the attachment note share the header colour.
    EXPECT_EQ(header[0].color, settings.msgHeaderColor);
    const auto note = RunsWith(shown, "This message has attachments");
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0].color, settings.msgHeaderColor);
    // The sender's address in the header lines is marked as a link.
    const auto link = RunsWith(shown, "anna@example.org");
    ASSERT_EQ(link.size(), 1u);
    EXPECT_TRUE(link[0].link);
    EXPECT_EQ(link[0].text, "anna@example.org");
}

TEST_F(FormatMailTest, AlternativeWithHTMLSwitchedOffShowsPlainAndLink) {
    settings.noHTML = true;
    const auto shown = format(Fixture("alternative.eml"));
    // With HTML off, the plain alternative is shown and the note becomes a clickable link.
    EXPECT_NE(text(shown).find("Plain version of the news.\r\n[" + kAlsoInHTMLNote + "] "),
              std::string::npos);
    const auto link = RunsWith(shown, kAlsoInHTMLNote);
    ASSERT_EQ(link.size(), 1u);
    EXPECT_TRUE(link[0].link);
    EXPECT_TRUE(link[0].underline);
    EXPECT_EQ(link[0].color, settings.msgLinkColor);
    EXPECT_FALSE(shown.attached);
    // No page is written when HTML is not shown.
    EXPECT_TRUE(shown.htmlPage.empty());

    // The kept source is formatted again with HTML forced; the text view then holds only "HTML"
    // and a page is written.
    const auto forced = format(shown.state.currSource, true);
    EXPECT_EQ(text(forced), "HTML");
    EXPECT_TRUE(forced.state.htmlShown);
    const std::string page = test::TempHome::ReadFile(forced.htmlPage);
    EXPECT_NE(page.find("HTML <b>version</b> of the news."), std::string::npos);
    EXPECT_NE(page.find("<title>Newsletter</title>"), std::string::npos);
    EXPECT_EQ(forced.state.currHTML.find("<table"), std::string::npos);
    EXPECT_NE(forced.state.currHTML.find("HTML <b>version</b>"), std::string::npos);
}

TEST_F(FormatMailTest, HTMLBodyAsTextWhenHTMLIsOff) {
    settings.noHTML = true;
    const auto shown =
        format("Subject: h\r\nContent-Type: text/html\r\n\r\n<p>Hi <img src=a.gif alt=Logo></p>");
    // Two spaces: one from the text and one that the image's alt form brings, then the note.
    EXPECT_EQ(text(shown), "Subject: h\r\n\r\n\r\nHi  [Logo]\r\n[" + kAlsoInHTMLNote + "] ");
}

TEST_F(FormatMailTest, RelatedPicturesGoToTemporaryFiles) {
    const auto shown = format(Fixture("related.eml"));
    EXPECT_FALSE(shown.attached);
    EXPECT_TRUE(shown.attachments.empty());
    // Two temporary files, the first of them the picture.
    ASSERT_EQ(shown.tempFiles.size(), 2u);
    const std::string picture = shown.tempFiles[0];
    // Picture files are named with a "~OV_" prefix in the home folder and keep their type's
    // extension.
    EXPECT_EQ(picture.rfind(home.path() + "~OV_", 0), 0u);
    EXPECT_EQ(picture.substr(picture.size() - 4), ".gif");
    EXPECT_EQ(test::TempHome::ReadFile(picture).substr(0, 6), "GIF89a");
    const std::string page = test::TempHome::ReadFile(shown.htmlPage);
    // The page refers to the picture file in place of its cid reference.
    EXPECT_NE(page.find("<img src=\"" + picture + "\">"), std::string::npos) << page;
    EXPECT_EQ(page.find("cid:"), std::string::npos);
}

TEST_F(FormatMailTest, PicturesInADataFolderBeyondASCIIAreReferencedAsURLPaths) {
    // File names are UTF-8 while the page keeps the message's own charset.
    const std::string folder = home.path() + "M\xC3\xBCller's #1 mail/";
    std::filesystem::create_directory(folder);
    // The path cache must be reset after the variable is set, or the old mail folder would still
    // be used.
    setenv("ORVAN_MAIL_HOME", folder.c_str(), 1);
    ResetPathCache();
    const auto shown = format(Fixture("related.eml"));
    ASSERT_EQ(shown.tempFiles.size(), 2u);
    const std::string picture = shown.tempFiles[0];
    EXPECT_EQ(test::TempHome::ReadFile(picture).substr(0, 6), "GIF89a");
    const std::string page = test::TempHome::ReadFile(shown.htmlPage);
    // Only the folder part is percent-encoded: the two UTF-8 bytes, the apostrophe, the spaces and
    // "#" become escapes, while the home path and the picture's own name stay as they are.
    const std::string reference =
        home.path() + "M%C3%BCller%27s%20%231%20mail/" + picture.substr(folder.size());
    EXPECT_NE(page.find("<img src=\"" + reference + "\">"), std::string::npos) << page;
}

TEST_F(FormatMailTest, PlainTextWithTwoUUEncodedFiles) {
    const auto shown = format(Fixture("uuencoded_two_files.eml"));
    EXPECT_EQ(text(shown),
              "Subject: Old style files\r\nFrom:    old@example.org\r\nTo:      ben@example.net"
              "\r\n\r\n\r\nText before the files.\r\n\r\n[This message has attachments] ");
    EXPECT_TRUE(shown.attached);
    ASSERT_EQ(shown.attachments.size(), 2u);
    EXPECT_EQ(shown.attachments[0].caption, "File \"&one.txt\"");
    EXPECT_EQ(shown.attachments[1].caption, "File \"&two.txt\"");
    // A tag is the exact uuencoded block, from begin to end.
    EXPECT_EQ(shown.attachments[0].tag(), "begin 644 one.txt\r\n#9F]O\r\n`\r\nend\r\n");
    EXPECT_EQ(shown.attachments[1].tag(), "begin 644 two.txt\r\n#8F%R\r\n`\r\nend\r\n");
}

TEST_F(FormatMailTest, ImageOnlyMessageIsItsOwnAttachment) {
    const std::string source = Fixture("image_only.eml");
    const auto shown = format(source);
    // The body is empty, so only line ends come before the note.
    EXPECT_EQ(text(shown),
              "Subject: Snapshot\r\nFrom:    cam@example.org\r\nTo:      ben@example.net"
              "\r\n\r\n\r\n\r\n\r\n[This message has attachments] ");
    ASSERT_EQ(shown.attachments.size(), 1u);
    EXPECT_EQ(shown.attachments[0].caption, "File \"&snap.gif\"");
    // The whole message is the file, so its tag contains the full source.
    EXPECT_NE(shown.attachments[0].tag().find(source), std::string::npos);
    EXPECT_TRUE(shown.attached);
}

TEST_F(FormatMailTest, UnixLineEndsAndQuoteColours) {
    settings.shownHeaders.clear();
    const auto shown = format(Fixture("lf_only.eml"));
    // Bare LF line ends come out as CRLF.
    EXPECT_EQ(text(shown),
              "\r\n\r\nfirst line\r\nsecond line\r\n> quoted line\r\nlast line\r\n\r\n");
    const auto quoted = RunsWith(shown, "> quoted line");
    ASSERT_EQ(quoted.size(), 1u);
    // A quoted line is one run of its own, with its CRLF.
    EXPECT_EQ(quoted[0].text, "> quoted line\r\n");
    EXPECT_EQ(quoted[0].color, settings.msgQuoteColor);

    const auto quotes = format(Fixture("quotes.eml"));
    // Lines starting with "|" are quotes as well as lines starting with ">".
    EXPECT_EQ(RunsWith(quotes, "| a piped line")[0].color, settings.msgQuoteColor);
    EXPECT_EQ(RunsWith(quotes, "> Shall we meet?")[0].color, settings.msgQuoteColor);
    EXPECT_EQ(RunsWith(quotes, "My answer")[0].color, settings.msgColor);
    // A link in the body is a run holding just the link.
    EXPECT_EQ(RunsWith(quotes, "www.example.org")[0].text, "www.example.org");
}

TEST_F(FormatMailTest, EnrichedTextBecomesHTML) {
    const auto shown = format(Fixture("enriched.eml"));
    const std::string page = test::TempHome::ReadFile(shown.htmlPage);
    // Enriched markup becomes HTML tags, and angle brackets in its text are escaped.
    EXPECT_NE(page.find("<b>Strong</b> and <i>slanted</i> &lt;tag&gt; end"), std::string::npos)
        << page;
    settings.noHTML = true;
    EXPECT_NE(text(format(Fixture("enriched.eml"))).find("Strong and slanted <tag> end"),
              std::string::npos);
}

TEST_F(FormatMailTest, MessageWithoutHeaderBlockFails) {
    // Text with no line end has no header block, so only "Failure." is shown.
    EXPECT_EQ(text(format("no line end at all")), "Failure.");
}

TEST_F(FormatMailTest, MultipartWithoutPartsShowsEmptyText) {
    settings.shownHeaders.clear();
    const auto shown = format("Content-Type: multipart/mixed; boundary=b\r\n\r\nnothing here\r\n");
    // The text before a boundary that never appears is not shown; only the line ends remain, and
    // there is no file.
    EXPECT_EQ(text(shown), "\r\n\r\n\r\n");
    EXPECT_FALSE(shown.attached);
}

TEST_F(FormatMailTest, SignedShowsTheFirstPartAndListsTheSignature) {
    settings.shownHeaders = {"Subject"};
    const auto shown = format(
        "Subject: s\r\nContent-Type: multipart/signed; boundary=\"sig\"; micalg=sha1\r\n\r\n"
        "--sig\r\nContent-Type: text/plain\r\n\r\nsigned text\r\n--sig\r\n"
        "Content-Type: application/pgp-signature; name=\"signature.asc\"\r\n"
        "Content-Disposition: attachment; filename=\"signature.asc\"\r\n\r\n"
        "-----BEGIN PGP SIGNATURE-----\r\nXYZ\r\n-----END PGP SIGNATURE-----\r\n--sig--\r\n");
    // The signed part is shown, and the signature is listed as a file.
    EXPECT_EQ(text(shown).rfind("Subject: s\r\n\r\n\r\nsigned text\r\n", 0), 0u) << text(shown);
    EXPECT_TRUE(shown.attached);
    ASSERT_EQ(shown.attachments.size(), 1u);
    EXPECT_EQ(shown.attachments[0].caption, "File \"&signature.asc\"");
    const std::string tag = shown.attachments[0].tag();
    // The tag alone is enough to get back the file's name and decoded content.
    EXPECT_EQ(ReadAttachment(tag).safeName, "signature.asc");
    EXPECT_EQ(DecodeAttachment(tag),
              "-----BEGIN PGP SIGNATURE-----\r\nXYZ\r\n-----END PGP SIGNATURE-----\r\n");
    EXPECT_EQ(shown.state.chosenPart, 0);
    EXPECT_EQ(shown.state.attachmentParts, std::vector<int>{1});
}

TEST_F(FormatMailTest, DeepNestingStopsAtTheBound) {
    std::string mail = "Content-Type: text/plain\r\n\r\ninnermost\r\n";
    // Each pass wraps the mail in one more level, so the outermost boundary is b4999.
    for (int level = 0; level < 5000; ++level) {
        const std::string boundary = "b" + std::to_string(level);
        mail = "Content-Type: multipart/alternative; boundary=" + boundary + "\r\n\r\n--" +
               boundary + "\r\n" + mail + "\r\n--" + boundary + "--\r\n";
    }
    settings.shownHeaders.clear();
    const auto shown = format(mail);
    // Twenty levels are walked; the rest is shown as the text it is.
    EXPECT_EQ(text(shown).rfind("\r\n\r\n--b4979\r\n", 0), 0u);
    EXPECT_EQ(text(shown).find("--b4980"), std::string::npos);
}

TEST_F(FormatMailTest, ProgressIsThrottled) {
    // The scripted desktop's tick step is set to 1 so the throttling can be counted.
    desk.tickStep = 1;
    std::string body;
    for (int i = 0; i < 3000; ++i) body += "line " + std::to_string(i) + "\r\n";
    std::vector<std::string> captions;
    FormatMail("Subject: long\r\n\r\n" + body, false, settings,
               [&](const std::string& caption) { captions.push_back(caption); });
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(captions.front().rfind("Loading mail (0", 0), 0u) << captions.front();
    // "Loading mail (" is 14 characters, so the percentage fills the three characters before index
    // 17.
    EXPECT_EQ(captions.front().substr(17), "%). Please stand by...");
    // The last call clears the caption.
    EXPECT_EQ(captions.back(), "");
    // One caption per 500 ticks, after the first 500.
    EXPECT_LE(captions.size(), 3000u * 2 / 500 + 2);
}

TEST_F(FormatMailTest, TruncatedMultipartShowsItsLastPart) {
    settings.shownHeaders.clear();
    const std::string mail =
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\nThe text, cut off in trans";
    // A final part with no closing boundary is still shown, cut where the input ends.
    EXPECT_EQ(text(format(mail)), "\r\n\r\nThe text, cut off in trans\r\n");
    const auto withFile =
        format(mail + "fer.\r\n--b\r\nContent-Type: application/pdf; name=a.pdf\r\n\r\nJVBER");
    EXPECT_EQ(text(withFile),
              "\r\n\r\nThe text, cut off in transfer.\r\n[This message has attachments] ");
    ASSERT_EQ(withFile.attachments.size(), 1u);
    // An unquoted name parameter gives a caption without quotes, with "&" after the first letter.
    EXPECT_EQ(withFile.attachments[0].caption, "File a&.pdf");
}

TEST_F(FormatMailTest, WithHTMLOffAPlainPartAfterAnHTMLOneIsTheText) {
    settings.shownHeaders.clear();
    const std::string mail =
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
        "--b\r\nContent-Type: text/html\r\n\r\n<p>HTML text</p>\r\n"
        "--b\r\nContent-Type: application/zip; name=a.zip\r\n\r\nUEsD\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\nPlain text\r\n--b--\r\n";
    settings.noHTML = true;
    const auto plain = format(mail);
    EXPECT_EQ(text(plain), "\r\n\r\nPlain text\r\n[This message has attachments] ");
    // With HTML off, the later plain part is chosen and the HTML part is listed as a file.
    EXPECT_EQ(plain.state.chosenPart, 2);
    EXPECT_EQ(plain.state.attachmentParts, (std::vector<int>{0, 1}));
    settings.noHTML = false;
    const auto html = format(mail);
    EXPECT_TRUE(html.state.htmlShown);
    // With HTML on, the HTML part is chosen.
    EXPECT_EQ(html.state.chosenPart, 0);
}

TEST_F(FormatMailTest, AttachmentsOfAnInnerMixedPartAreListed) {
    settings.shownHeaders.clear();
    const std::string mail =
        "Subject: Forwarded\r\nContent-Type: multipart/mixed; boundary=outer\r\n\r\n"
        "--outer\r\nContent-Type: multipart/mixed; boundary=inner\r\n\r\n"
        "--inner\r\nContent-Type: text/plain\r\n\r\nSee both files.\r\n"
        "--inner\r\nContent-Type: application/pdf\r\n"
        "Content-Disposition: attachment; filename=\"inner.pdf\"\r\n\r\nJVBER\r\n"
        "--inner--\r\n"
        "--outer\r\nContent-Type: application/zip; name=\"outer.zip\"\r\n\r\nUEsD\r\n"
        "--outer--\r\n";
    const auto shown = format(mail);
    // Files in the inner mixed part come first and the outer ones follow, all in one list.
    EXPECT_EQ(text(shown), "\r\n\r\nSee both files.\r\n[This message has attachments] ");
    ASSERT_EQ(shown.attachments.size(), 2u);
    EXPECT_EQ(shown.attachments[0].caption, "File \"&inner.pdf\"");
    EXPECT_EQ(shown.attachments[1].caption, "File \"&outer.zip\"");
    // The tag pairs the top message's headers with the inner part's own headers and body, which
    // has no trailing CRLF.
    EXPECT_EQ(shown.attachments[0].tag(),
              "Subject: Forwarded\r\nContent-Type: application/pdf\r\n"
              "Content-Disposition: attachment; filename=\"inner.pdf\"\r\n\r\nJVBER");
    EXPECT_TRUE(shown.attached);
}

TEST(AttachTotxtMsg, NoteInBrackets) {
    DisplaySettings settings;
    std::vector<DisplayRun> runs{{"text\r\n", settings.msgColor}};
    // The note goes in brackets with a trailing space, as a new run in the header colour.
    AttachTotxtMsg(runs, "plain note", settings);
    EXPECT_EQ(RunsText(runs), "text\r\n[plain note] ");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].color, settings.msgHeaderColor);
}

}  // namespace
}  // namespace orv
