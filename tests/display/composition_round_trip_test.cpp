// A composed message read back by the message display: what the writer put in is what the
// reader sees, and Python's strict parser accepts the source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/accounts/accounts.h"
#include "display/html_encode.h"
#include "display/html_to_text.h"
#include "display/message_formatter.h"
#include "message/attachment_part.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "message/message_composer.h"
#include "support/python_mail_check.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::PythonStrictCheck;

// A non-ASCII word put into the subject, the body and the attachment, so every part must carry
// encoded text through unchanged.
const std::string kGreek = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";

class CompositionRoundTrip : public ::testing::Test {
  protected:
    // The draft's fromAcc names this key, so the account must be written before a message is
    // composed.
    void SetUp() override {
        Account account;
        account.key = "k0001";
        account.mailAddress = "jane@example.org";
        account.userFullName = "Jane Doe";
        account.smtpServer = "smtp.example.org";
        WriteAccount(account);
    }

    test::TempHome home;
    test::ScriptedDesktop desktop;
};

TEST_F(CompositionRoundTrip, HtmlWithPictureAndAttachmentShowsWhatWasWritten) {
    // Starts with the GIF signature followed by padding; only the bytes matter, since the written
    // picture file is compared with them.
    const std::string picture = "GIF89a\x01\x00\x01\x00\x80\x00\x00" + std::string(64, '\x7f');
    test::TempHome::WriteFile(home.file("dot.gif"), picture);
    const std::string notes = "Notes for Bob\r\n" + kGreek + "\r\n";
    MailDraft draft;
    draft.recipient = "bob@example.com";
    draft.subject = "Holiday " + kGreek;
    draft.fromAcc = "k0001";
    draft.htmlBody = "<html><head></head><body><p>Hello Bob, " + kGreek +
                     "</p><img src=\"dot.gif\" alt=\"dot\"></body></html>";
    // dot.gif was written into the folder given as currHTMLPath, which is where the relative src
    // of the picture is looked up.
    draft.currHTMLPath = home.path();
    draft.attachments = {MakeAttachmentPart("notes.txt", notes)};
    // The composer gets its HTML-to-text and HTML-encoding functions through the draft.
    draft.htmlToText = HTML2Text;
    draft.htmlEncode = HTMLEncode;
    std::string source;
    MailMessage record;
    ASSERT_TRUE(MakeMailSource(source, record, draft));

    DisplaySettings settings;
    const FormattedMail shown = FormatMail(source, false, settings);
    EXPECT_EQ(shown.subject, draft.subject);
    ASSERT_EQ(shown.attachments.size(), 1u);
    EXPECT_EQ(shown.attachments[0].caption, "File \"&notes.txt\"");
    const std::string attached = shown.attachments[0].tag();
    const MailMessage attachedHeaders = GetMailHeaders(attached);
    // The tag holds the attachment's own header lines and then its base64 body; skipping
    // HeaderLength bytes leaves only the body to decode and compare.
    EXPECT_EQ(Base64Decode(attached.substr(static_cast<std::size_t>(attachedHeaders.HeaderLength))),
              notes);

    ASSERT_FALSE(shown.htmlPage.empty());
    const std::string page = test::TempHome::ReadFile(shown.htmlPage);
    EXPECT_NE(page.find("<p>Hello Bob, " + kGreek + "</p>"), std::string::npos) << page;
    ASSERT_FALSE(shown.tempFiles.empty());
    // The first temporary file is expected to be the extracted picture, and the page must point at
    // that path in place of dot.gif.
    const std::string& pictureFile = shown.tempFiles[0];
    EXPECT_EQ(test::TempHome::ReadFile(pictureFile), picture);
    EXPECT_NE(page.find("src=\"" + pictureFile + "\""), std::string::npos) << page;

    // With HTML turned off, the same source is shown as text runs, and the picture appears as its
    // alt text in brackets.
    settings.noHTML = true;
    const FormattedMail plain = FormatMail(source, false, settings);
    const std::string text = RunsText(plain.runs);
    EXPECT_NE(text.find("Hello Bob, " + kGreek), std::string::npos) << text;
    EXPECT_NE(text.find("[dot]"), std::string::npos) << text;

    const int python = PythonStrictCheck(source, home.path());
    // -1 means python3 is missing and skips the check; any other nonzero value means the strict
    // parser rejected the source.
    if (python == -1) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(python, 0) << source;
}

}  // namespace
}  // namespace orv
