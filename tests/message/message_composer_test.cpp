// Composing outgoing messages: header block, recipients, text and attachment parts, the
// questions, and sources that read back through the project's parsing and Python's strict
// parser.
#include "message/message_composer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "core/accounts/accounts.h"
#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/attachment_part.h"
#include "message/base64.h"
#include "message/inline_pictures.h"
#include "message/mail_headers.h"
#include "message/mail_identifiers.h"
#include "message/mail_source_date.h"
#include "message/mime_parts.h"
#include "message/quoted_printable.h"
#include "message/signature.h"
#include "message/stardate.h"
#include "message/text_part.h"
#include "support/python_mail_check.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::PythonStrictCheck;

// UTF-8 texts with bytes above 0x7F in three scripts, used wherever the composer must encode
// headers or pick a charset.
const std::string kUmlautName = "J\xC3\xBCrgen M\xC3\xBCller";
const std::string kGreek = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";

// One parsed part: its headers, and its body with the transfer encoding undone but no charset
// conversion yet.
struct DecodedPart {
    MailMessage headers;
    std::string bytes;  // after the transfer encoding
};

// Reads the headers of a message or part and cuts them off at HeaderLength. It then undoes base64
// or quoted-printable, matching Content-Transfer-Encoding regardless of case; any other encoding
// leaves the body bytes as they are.
DecodedPart DecodePart(std::string_view source) {
    DecodedPart part;
    part.headers = GetMailHeaders(std::string(source));
    const std::string_view body =
        source.substr(static_cast<std::size_t>(part.headers.HeaderLength));
    const std::string encoding = part.headers.ContentTransferEncoding;
    if (EqualsNoCase(encoding, "base64"))
        part.bytes = Base64Decode(body);
    else if (EqualsNoCase(encoding, "quoted-printable"))
        part.bytes = QPDecode(body);
    else
        part.bytes = std::string(body);
    return part;
}

// Converts the decoded bytes to UTF-8 using the charset parameter of the part's Content-Type.
std::string TextOf(const DecodedPart& part) {
    const ContentTypeParts type = SplitContentType(part.headers.ContentType);
    return DecodeToUtf8(part.bytes, ParameterValue(type.params, "charset"));
}

// A part inside a multipart body keeps the line end that stands before the next delimiter.
std::string InnerTextOf(std::string_view part) {
    const std::string text = TextOf(DecodePart(part));
    return text.ends_with("\r\n") ? text.substr(0, text.size() - 2) : text;
}

// Splits a multipart body at the boundary parameter of its Content-Type; the views point into
// source, so source must outlive them.
std::vector<std::string_view> PartsOf(std::string_view source) {
    const MailMessage headers = GetMailHeaders(std::string(source));
    const ContentTypeParts type = SplitContentType(headers.ContentType);
    return SplitParts(source.substr(static_cast<std::size_t>(headers.HeaderLength)),
                      BoundaryOf(type.params));
}

// Keeps the header block up to and including the line end of its last line. Every header except
// the first can then be found as "\r\nName: value\r\n", and the first starts at 0.
std::string HeaderBlockOf(const std::string& source) {
    return source.substr(0, source.find("\r\n\r\n") + 2);
}

class MakeMailSourceTest : public ::testing::Test {
  protected:
    // Writes account k0001, which every Draft sends from; its name, reply address and organisation
    // appear in the composed headers. This runs after home and desktop exist, because members are
    // constructed before SetUp is called.
    void SetUp() override {
        Account account;
        account.key = "k0001";
        account.mailAddress = "jane@example.org";
        account.userFullName = "Jane Doe";
        account.smtpServer = "smtp.example.org";
        account.userOrganisation = "Example " + kGreek;
        account.replyTo = "answers@example.org";
        WriteAccount(account);
    }

    // A draft with recipient, subject and body all present, so composing asks no question.
    MailDraft Draft() const {
        MailDraft draft;
        draft.recipient = "bob@example.com";
        draft.subject = "Hello";
        draft.fromAcc = "k0001";
        draft.body = "Dear Bob,\r\nsee you.\r\n";
        return draft;
    }

    // Builds the source and fills record; a false return fails the test, but the source is still
    // returned.
    std::string Compose(const MailDraft& draft) {
        std::string source;
        EXPECT_TRUE(MakeMailSource(source, record, draft));
        return source;
    }

    void ExpectStrictPythonAccepts(const std::string& source) {
        // -1 means python3 could not be run, so the test is skipped rather than failed; 0 means
        // the strict parser accepted the source.
        const int result = PythonStrictCheck(source, home.path());
        if (result == -1) GTEST_SKIP() << "python3 is not installed";
        EXPECT_EQ(result, 0) << source;
    }

    test::TempHome home;
    test::ScriptedDesktop desktop;
    // Receives the fields of the last composed message.
    MailMessage record;
};

TEST_F(MakeMailSourceTest, AnAccountWithoutANameSendsFromItsBareAddress) {
    // With an empty full name, From has no quoted name, and Reply-To also loses the name it
    // carries in the next test.
    WriteAccountValue("k0001", account_item::kUserFullName, "");
    const std::string headers = HeaderBlockOf(Compose(Draft()));
    EXPECT_EQ(headers.find("From: jane@example.org\r\n"), 0u);
    EXPECT_NE(headers.find("\r\nReply-To: answers@example.org\r\n"), std::string::npos);
    EXPECT_EQ(record.From, "jane@example.org");
}

TEST_F(MakeMailSourceTest, PlainMessageHasHeadersThenTheTextPartWithoutMultipart) {
    const std::string source = Compose(Draft());
    const std::string headers = HeaderBlockOf(source);
    // From is the first header, which find returning 0 confirms.
    EXPECT_EQ(headers.find("From: \"Jane Doe\" <jane@example.org>\r\n"), 0u);
    for (const char* line :
         {"\r\nSubject: Hello\r\n", "\r\nTo: bob@example.com\r\n", "\r\nMIME-Version: 1.0\r\n",
          "\r\nX-Unsent: 1;k0001\r\n", "\r\nReply-To: \"Jane Doe\" <answers@example.org>\r\n"})
        EXPECT_NE(headers.find(line), std::string::npos) << line;
    // The program's name and version, nothing about the system it runs on.
    const std::size_t mailer = headers.find("\r\nX-Mailer: ORVAN Mail ") + 23;
    // The offset 23 is the length of the searched prefix, so mailer points just past it; the
    // version runs to the next line end and may hold only digits and dots.
    const std::string version = headers.substr(mailer, headers.find("\r\n", mailer) - mailer);
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    // An all-ASCII body is labelled US-ASCII but still sent quoted-printable, with no multipart
    // wrapper.
    EXPECT_NE(source.find("\r\nContent-type: text/plain; charset=US-ASCII\r\n"
                          "Content-transfer-encoding: quoted-printable\r\n\r\nDear Bob,"),
              std::string::npos);
    EXPECT_EQ(source.find("multipart"), std::string::npos);

    EXPECT_EQ(record.Subject, "Hello");
    EXPECT_EQ(record.To, "bob@example.com");
    EXPECT_EQ(record.From, "\"Jane Doe\" <jane@example.org>");
    EXPECT_EQ(record.ReplyTo, "answers@example.org");
    EXPECT_EQ(record.XUnsent, "1;k0001");
    EXPECT_EQ(record.Attachment, 0);
    // RDate is a 12-character stamp. The Message-ID starts with it and a dot and ends with the
    // account's domain; "@example.org>" is 13 characters.
    EXPECT_EQ(record.RDate.size(), 12u);
    EXPECT_EQ(record.MessageID.rfind("<" + record.RDate + ".", 0), 0u);
    EXPECT_EQ(record.MessageID.substr(record.MessageID.size() - 13), "@example.org>");
    EXPECT_NE(headers.find("\r\nMessage-ID: " + record.MessageID + "\r\n"), std::string::npos);

    const MailMessage parsed = GetMailHeaders(source);
    EXPECT_EQ(parsed.Subject, "Hello");
    // The organisation, kGreek included, reads back decoded from the Organization line.
    EXPECT_NE(parsed.OtherHeaders.find("Organization: Example " + kGreek), std::string::npos);
    ExpectStrictPythonAccepts(source);
}

TEST_F(MakeMailSourceTest, TwoAttachmentsMakeMultipartMixedWhosePartsReadBackByteForByte) {
    // A fixed seed makes the 3000 bytes of binary data the same on every run.
    std::mt19937 random(7);
    std::string picture(3000, '\0');
    for (char& c : picture) c = static_cast<char>(random());
    const std::string notes = "line one\nline two " + kJapanese;
    MailDraft draft = Draft();
    draft.body =
        "Gr\xC3\xBC\xC3\x9F"
        "e, " +
        kGreek + "\n";
    draft.attachments = {MakeAttachmentPart("photo.jpg", picture),
                         MakeAttachmentPart("Notizen f\xC3\xBCr " + kJapanese + ".txt", notes)};
    const std::string source = Compose(draft);
    // With two attachments, Attachment is set to 1, not to their count.
    EXPECT_EQ(record.Attachment, 1);
    // The boundary parameter goes on a continuation line that starts with a tab.
    EXPECT_NE(source.find("Content-type: multipart/mixed; \r\n\tboundary=\""), std::string::npos);

    const auto parts = PartsOf(source);
    // The text part comes first, then the attachments in draft order.
    ASSERT_EQ(parts.size(), 3u);
    // The body's bare LF line end comes back as CRLF.
    EXPECT_EQ(TextOf(DecodePart(parts[0])), WithCrLf(draft.body));
    const DecodedPart photo = DecodePart(parts[1]);
    EXPECT_EQ(photo.bytes, picture);
    EXPECT_NE(photo.headers.ContentType.find("image/jpeg"), std::string::npos);
    const DecodedPart text = DecodePart(parts[2]);
    EXPECT_EQ(text.bytes, notes);
    // The non-ASCII file name survives the round trip through the Content-Disposition parameter.
    EXPECT_EQ(ParameterValue(text.headers.ContentDisposition, "filename"),
              "Notizen f\xC3\xBCr " + kJapanese + ".txt");
    ExpectStrictPythonAccepts(source);
}

TEST_F(MakeMailSourceTest, RecipientListsAreFoldedAndOnlyEightBitNamesAreEncoded) {
    MailDraft draft = Draft();
    // Comma and semicolon separators both turn into one address per folded line, joined by commas.
    draft.recipient = "a@example.com, b@example.com; c@example.com";
    draft.cc = "\"" + kUmlautName + "\" <jm@example.de>";
    draft.bcc = "hidden@example.net";
    const std::string source = Compose(draft);
    EXPECT_NE(source.find("\r\nTo: a@example.com,\r\n\tb@example.com,\r\n\tc@example.com\r\n"
                          "CC: =?UTF-8?"),
              std::string::npos);
    EXPECT_NE(source.find("?= <jm@example.de>\r\nBCC: hidden@example.net\r\nDate: "),
              std::string::npos);
    // The 8-bit display name never appears raw, only as a UTF-8 encoded word; the plain addresses
    // in To and BCC stay unencoded, and the header order is To, CC, BCC, Date.
    EXPECT_EQ(source.find(kUmlautName), std::string::npos);
    const MailMessage parsed = GetMailHeaders(source);
    EXPECT_NE(parsed.CC.find(kUmlautName), std::string::npos);
    EXPECT_NE(parsed.CC.find("<jm@example.de>"), std::string::npos);
    // record keeps the CC as typed, not in its encoded form.
    EXPECT_EQ(record.CC, draft.cc);
    ExpectStrictPythonAccepts(source);
}

TEST(DateHeaderValue, WritesTheZoneOffsetAsSignedHoursAndMinutes) {
    // Only the fields the formatter reads are set; tm_wday 0 is Sunday.
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 5;
    local.tm_wday = 0;
    local.tm_hour = 9;
    local.tm_min = 7;
    local.tm_sec = 3;
    struct Case {
        long offset;
        const char* text;
    };
    // Offsets are minutes east: 330 gives +0530, -300 gives -0500, and -30 keeps its minus sign
    // although its hours are zero.
    for (const Case& c :
         {Case{330, "Sun, 5 Jan 2025 09:07:03 +0530"}, Case{-300, "Sun, 5 Jan 2025 09:07:03 -0500"},
          Case{0, "Sun, 5 Jan 2025 09:07:03 +0000"}, Case{-30, "Sun, 5 Jan 2025 09:07:03 -0030"}})
        EXPECT_EQ(DateHeaderValue(local, c.offset), c.text);
}

TEST_F(MakeMailSourceTest, QuestionsAskWithTheirTextsAndCancelOnNo) {
    struct Case {
        std::string recipient;
        std::string subject;
        std::string answer;
        bool built;
        std::string title;
        std::string prompt;
    };
    // As the outcomes show, "1;" picks the first button and "2;" the second. A missing recipient
    // is only reported with OK and stops composing; on the subject or address question, No stops
    // it and Yes lets it go on.
    const Case cases[] = {
        {"", "Hi", "1;", false, "No recipient", "Please enter a recipient for this e-mail."},
        {"bob@example.com", "", "2;", false, "No subject",
         "You did not enter a subject. Do you want to send the mail anyway?"},
        {"bob@example.com", "", "1;", true, "No subject",
         "You did not enter a subject. Do you want to send the mail anyway?"},
        {"bob@examplecom", "Hi", "2;", false, "Invalid address",
         "\"bob@examplecom\" does not seem to be a valid e-mail address. Do you want to send the "
         "mail nevertheless?"},
        {"bob.example@com", "Hi", "1;", true, "Invalid address",
         "\"bob.example@com\" does not seem to be a valid e-mail address. Do you want to send "
         "the mail nevertheless?"},
    };
    for (const Case& c : cases) {
        // Clearing boxes each round lets the count check see only this case's question.
        desktop.boxes.clear();
        desktop.boxAnswers = {c.answer};
        MailDraft draft = Draft();
        draft.recipient = c.recipient;
        draft.subject = c.subject;
        std::string source;
        EXPECT_EQ(MakeMailSource(source, record, draft), c.built) << c.prompt;
        // Each case raises exactly one question.
        ASSERT_EQ(desktop.boxes.size(), 1u) << c.prompt;
        EXPECT_EQ(desktop.boxes[0].title, c.title);
        EXPECT_EQ(desktop.boxes[0].prompt, c.prompt);
        EXPECT_EQ(desktop.boxes[0].buttons, c.title == "No recipient" ? "OK" : "Yes;No");
        // An empty subject that was accepted is sent and recorded as "(No subject)".
        if (c.built && c.subject.empty()) {
            EXPECT_NE(source.find("\r\nSubject: (No subject)\r\n"), std::string::npos);
            EXPECT_EQ(record.Subject, "(No subject)");
        }
    }
}

TEST_F(MakeMailSourceTest, LineBreaksInTypedValuesCannotStartANewHeader) {
    MailDraft draft = Draft();
    draft.subject = "Hi\r\nBcc: victim@example.net";
    draft.recipient = "bob@example.com\nX-Injected: yes";
    // Answers Yes to any question the address may raise, so that composing goes on.
    desktop.boxAnswers = {"1;"};
    const std::string source = Compose(draft);
    const std::string headers = HeaderBlockOf(source);
    // No header line begins with the text that followed a line break, and the parsed BCC stays
    // empty.
    EXPECT_EQ(headers.find("\nBcc:"), std::string::npos);
    EXPECT_EQ(headers.find("\nX-Injected"), std::string::npos);
    EXPECT_EQ(GetMailHeaders(source).BCC, "");
}

TEST_F(MakeMailSourceTest, LongLinesStayWithinTheLimitsAndSubjectsInAnyScriptReadBack) {
    // Charset setting 0 makes the text part ISO-8859-1, as the check below expects.
    WriteSetting(setting::kCharset.name, "0");
    const std::string subjects[] = {kUmlautName + " wrote", kGreek + " " + kJapanese,
                                    std::string(120, 'x') + " " + kJapanese};
    for (const std::string& subject : subjects) {
        MailDraft draft = Draft();
        draft.subject = subject;
        // A 2500-character line and a 300-character tail force the body encoding to split lines.
        draft.body = std::string(2500, 'z') + "\r\n" + kUmlautName + " " + std::string(300, 'a');
        const std::string source = Compose(draft);
        std::size_t start = 0;
        // Every line, headers included, must be at most 998 characters without its CRLF.
        for (std::size_t end; (end = source.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            EXPECT_LE(end - start, 998u);
        const DecodedPart part = DecodePart(source);
        EXPECT_NE(part.headers.ContentType.find("charset=ISO-8859-1"), std::string::npos);
        // Subjects in any of the scripts decode back to the typed text, and the body reads back
        // exactly despite its split lines.
        EXPECT_EQ(part.headers.Subject, subject);
        EXPECT_EQ(TextOf(part), draft.body);
        ExpectStrictPythonAccepts(source);
    }
}

TEST_F(MakeMailSourceTest, HtmlMessageIsAnAlternativeOfPlainTextAndHtml) {
    MailDraft draft = Draft();
    // htmlPlainText is sent as the plain alternative. The HTML part's head is rewritten, so only
    // its end is compared.
    draft.htmlBody = "<html><head></head><body><p>Hi " + kGreek + "</p></body></html>";
    draft.htmlPlainText = "Hi " + kGreek;
    const std::string source = Compose(draft);
    const auto parts = PartsOf(source);
    // multipart/alternative, with the plain text first and the HTML second.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(InnerTextOf(parts[0]), draft.htmlPlainText);
    EXPECT_TRUE(
        InnerTextOf(parts[1]).ends_with("></head><body><p>Hi " + kGreek + "</p></body></html>"));
    EXPECT_NE(std::string(parts[1]).find("text/html"), std::string::npos);
    ExpectStrictPythonAccepts(source);
}

// Tags removed: enough of HTML2Text to see which text went where.
std::string TagsRemoved(const std::string& html, const std::string&) {
    std::string text;
    bool inTag = false;
    // Every character from '<' through the next '>' is dropped, brackets included; the second
    // argument is ignored.
    for (const char c : html) {
        if (c == '<' || c == '>')
            inTag = c == '<';
        else if (!inTag)
            text += c;
    }
    return text;
}

TEST(GetSignature, ReplacesStardateMarksAndReadsFileSignatures) {
    test::TempHome home;
    const std::string file = home.file("sig.txt");
    test::TempHome::WriteFile(file, "From the file, %SD");
    struct Case {
        int index;
        std::string setting;
        std::string expected;  // "#" stands for the stardate
    };
    // The setting name is "Signature" plus the index. %SD and %sd both become the stardate, and a
    // file: prefix reads the file. A missing file leaves the setting text unchanged, and an empty
    // setting gives an empty signature.
    const Case cases[] = {
        {0, "Captain's log, stardate %SD", "Captain's log, stardate #"},
        {1, "%sd and %SD", "# and #"},
        {2, "file:" + file, "From the file, #"},
        {3, "file:" + home.file("missing.txt"), "file:" + home.file("missing.txt")},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        WriteSetting("Signature" + std::to_string(c.index), c.setting);
        // The stardate can change during the call, so a match with either the value before or the
        // value after is accepted.
        const std::string before = CurrentStardate();
        const std::string sig = GetSignature(c.index);
        const std::string after = CurrentStardate();
        EXPECT_TRUE(sig == ReplaceChars(c.expected, "#", before) ||
                    sig == ReplaceChars(c.expected, "#", after))
            << c.setting << " -> " << sig;
    }
}

TEST(MakeHTMLSig, DropsNoembedSectionsAndTheFrameAndDrawsRules) {
    // A signature counts as HTML only when it starts with an html tag, in any case, after leading
    // blank lines.
    EXPECT_TRUE(IsHTMLSignature("\r\n<HTML><b>x</b></Html>\r\n\r\n"));
    EXPECT_FALSE(IsHTMLSignature("Jane <html>"));
    // The html frame and every noembed section go, whatever their case, and each sigboundary
    // becomes <hr>, dropping the line end right after it.
    EXPECT_EQ(MakeHTMLSig("<html><b>Jane</b><NOEMBED>plain</noembed>"
                          "<sigboundary>\r\nline<sigboundary>end<noembed>a</NoEmbed></html>"),
              "<b>Jane</b><hr>line<hr>end");
}

TEST_F(MakeMailSourceTest, SignatureFollowsThePlainTextAndGoesBeforeTheEndOfTheHtmlBody) {
    WriteSetting("Signature1", "Jane & co\r\n<Example>");
    WriteSetting("Signature2",
                 "<html><b>Jane</b><noembed>old readers</noembed>\r\n"
                 "<sigboundary>\r\n<!--Stardate--></html>");
    MailDraft draft = Draft();
    // As the expected texts show, noSig 2 picks the Signature1 setting, and 3 further down picks
    // Signature2.
    draft.noSig = 2;
    // A plain signature follows the body after an empty line.
    EXPECT_EQ(TextOf(DecodePart(Compose(draft))),
              WithCrLf(draft.body) + "\r\n\r\nJane & co\r\n<Example>");

    draft.htmlBody = "<html><head></head><body><p>Hi</p></BODY></html>";
    draft.htmlPlainText = "Hi";
    draft.htmlToText = TagsRemoved;
    auto parts = PartsOf(Compose(draft));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(InnerTextOf(parts[0]), "Hi\r\n\r\nJane & co\r\n<Example>");
    const std::string html = InnerTextOf(parts[1]);
    // In HTML the same signature is escaped, its line break becomes <br>, and it goes in a
    // paragraph right before the closing body tag, matched regardless of case.
    EXPECT_NE(html.find("<p>Hi</p><p>Jane &amp; co<br>&lt;Example&gt;</p></BODY>"),
              std::string::npos)
        << html;

    draft.noSig = 3;
    const std::string source = Compose(draft);
    parts = PartsOf(source);
    ASSERT_EQ(parts.size(), 2u);
    // For the HTML signature, the plain part starts with the body and the signature text, has no
    // comment left, and ends with the stardate.
    const std::string plain = InnerTextOf(parts[0]);
    EXPECT_EQ(plain.rfind("Hi\r\n\r\nJane", 0), 0u) << plain;
    EXPECT_EQ(plain.find("<!--"), std::string::npos);
    EXPECT_NE(plain.find(".", plain.size() - 3), std::string::npos) << "the stardate ends it";
    // The HTML part gets the MakeHTMLSig result inside a paragraph, without the noembed text.
    EXPECT_NE(InnerTextOf(parts[1]).find("<p><b>Jane</b>\r\n<hr>"), std::string::npos);
    EXPECT_EQ(InnerTextOf(parts[1]).find("old readers"), std::string::npos);
    ExpectStrictPythonAccepts(source);
}

TEST_F(MakeMailSourceTest, HtmlHeadGetsTitleGeneratorCharsetAndBackgroundSound) {
    MailDraft draft = Draft();
    draft.subject = "Hi " + kGreek;
    draft.htmlBody = "<html><head><TITLE></TITLE></head><body>x</body></html>";
    draft.htmlPlainText = "x";
    draft.htmlBackground = "/music/waves.wav";
    const std::string html = InnerTextOf(PartsOf(Compose(draft))[1]);
    // The head is replaced by a generator meta tag and a charset meta tag, the empty title is
    // filled with the subject, and htmlBackground adds a bgsound tag.
    EXPECT_EQ(html.find("<html><HEAD>\r\n<META NAME=\"GENERATOR\" Content=\"ORVAN Mail "), 0u)
        << html;
    EXPECT_NE(html.find("\">\r\n<META http-equiv=\"content-type\" content=\"text/html; "
                        "charset=UTF-8\"><TITLE>Hi " +
                        kGreek +
                        "</TITLE><bgsound src=\"/music/waves.wav\" balance=0 loop=infinite "
                        "volume=0>\r\n</head>"),
              std::string::npos)
        << html;
}

TEST_F(MakeMailSourceTest, LocalPictureIsEmbeddedInMultipartRelatedAndReferencedByContentID) {
    // The picture lives in currHTMLPath, so the relative dot.gif resolves there.
    const std::string folder = home.path() + "stationery";
    std::filesystem::create_directory(folder);
    const std::string picture = "GIF89a\x01\x00\x01\x00\x80\xff\x00" + std::string(40, '\0');
    test::TempHome::WriteFile(folder + "/dot.gif", picture);
    MailDraft draft = Draft();
    draft.htmlBody =
        "<html><body><IMG SRC=\"dot.gif\" alt=\"dot\"><img src=missing.gif>"
        "<img src=\"http://example.com/a.gif\"><p>see dot.gif</p></body></html>";
    draft.htmlPlainText = "[dot]";
    draft.currHTMLPath = folder;
    const std::string source = Compose(draft);
    // An embedded picture does not set the Attachment flag.
    EXPECT_EQ(record.Attachment, 0);
    // The top level is multipart/related, and its root is the multipart/alternative.
    EXPECT_NE(source.find("\r\nContent-type: multipart/related; \r\n\ttype=\"multipart/"
                          "alternative\";\r\n\tboundary=\"ORVAN-Mail-Message-Boundary-"),
              std::string::npos);
    EXPECT_NE(source.find("\"\r\nX-MimeOLE: Produced By ORVAN Mail "), std::string::npos);

    const auto parts = PartsOf(source);
    ASSERT_EQ(parts.size(), 2u);
    const DecodedPart image = DecodePart(parts[1]);
    // Only the start is compared: the decoded part must begin with the file's bytes.
    EXPECT_EQ(image.bytes.substr(0, picture.size()), picture);
    EXPECT_NE(image.headers.ContentType.find("image/gif"), std::string::npos);
    const std::string part(parts[1]);
    const std::size_t idStart = part.find("Content-ID: <ORVAN-Mail-Content-ID-");
    ASSERT_NE(idStart, std::string::npos) << part;
    const std::size_t idEnd = part.find(">\r\n", idStart);
    // 13 is the length of "Content-ID: <", so contentID is the identifier without its angle
    // brackets.
    const std::string contentID = part.substr(idStart + 13, idEnd - idStart - 13);
    EXPECT_TRUE(contentID.ends_with("@example.org")) << contentID;

    // The first related part is itself the alternative, and its second part is the HTML.
    const std::string html = InnerTextOf(PartsOf(parts[0])[1]);
    // Both the src attribute and the plain-text mention of dot.gif become cid: references. The
    // missing picture keeps a path resolved under the folder, and the web address stays as
    // written.
    EXPECT_NE(html.find("<IMG SRC=\"cid:" + contentID + "\" alt=\"dot\">"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<p>see cid:" + contentID + "</p>"), std::string::npos);
    EXPECT_NE(html.find("src=" + folder + "//missing.gif>"), std::string::npos) << html;
    EXPECT_NE(html.find("src=\"http://example.com/a.gif\""), std::string::npos);
    ExpectStrictPythonAccepts(source);
}

TEST_F(MakeMailSourceTest, PictureAndAttachmentShareTheRelatedLevel) {
    test::TempHome::WriteFile(home.file("p.jpg"), "\xFF\xD8\xFF\xE0 jpeg");
    MailDraft draft = Draft();
    draft.htmlBody = "<html><body background=\"file://" + home.file("p.jpg") + "\">x</body></html>";
    draft.htmlPlainText = "x";
    draft.attachments = {MakeAttachmentPart("a.txt", "text")};
    const std::string source = Compose(draft);
    EXPECT_EQ(record.Attachment, 1);
    // The attachment joins the related level instead of adding multipart/mixed. The order is the
    // alternative, then the attachment, then the background picture.
    EXPECT_EQ(source.find("multipart/mixed"), std::string::npos);
    const auto parts = PartsOf(source);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(DecodePart(parts[1]).bytes, "text");
    EXPECT_EQ(DecodePart(parts[2]).bytes, "\xFF\xD8\xFF\xE0 jpeg");
    ExpectStrictPythonAccepts(source);
}

TEST(PicturePaths, RelativePathsAreResolvedAgainstTheFolderOfTheCurrentFile) {
    struct Case {
        const char* file;
        const char* currPath;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/abs/a.gif", "/x/page.htm", "/abs/a.gif"},
          Case{"img\\a.gif", "/x/y/page.htm", "/x/y/img/a.gif"},
          Case{"../../a.gif", "/x/y/z/page.htm", "/x/a.gif"}, Case{"a.gif", "/x/y/", "/x/y/a.gif"}})
        EXPECT_EQ(HTMLFile(c.file, c.currPath), c.expected) << c.file;

    test::TempHome home;
    test::TempHome::WriteFile(home.file("a b.gif"), "GIF89a");
    std::string html = "<img src=a%20b.gif><img src=\"a b.gif\"><img src=\"none.gif\">";
    // Written after html is set but before MakeFullPath runs; the missing none.gif shows that the
    // files present at that moment decide the result.
    test::TempHome::WriteFile(home.file("a%20b.gif"), "GIF89a");
    const std::string expected = "<img src=\"" + home.file("a%20b.gif") + "\"><img src=\"" +
                                 home.file("a b.gif") + "\"><img src=\"none.gif\">";
    // The unquoted %20 reference resolves to the file whose name holds %20 as written, and the
    // quoted one with a space to its own file. Both come back quoted and absolute, while the
    // missing one is unchanged; html is changed in place and also returned.
    EXPECT_EQ(MakeFullPath(html, home.path()), expected);
    EXPECT_EQ(html, expected);
}

TEST(PicturePaths, ReferencesAreReadAsAttributeValues) {
    test::TempHome home;
    const std::string picture = home.file("Tom & \"Jerry\".gif");
    test::TempHome::WriteFile(picture, "GIF89a");
    const std::string written = ReplaceChars(ReplaceChars(picture, "&", "&amp;"), "\"", "&quot;");
    std::string html = "<body background=\"" + written + "\"><img src=\"file://" +
                       ReplaceChars(written, " ", "%20") + "\">";
    std::vector<std::string> parts;
    // Both references are read as attribute values and find the file, so each gives a part, and
    // the entity form no longer appears in the HTML.
    EmbedHTMLPictures(html, "", "k0000", parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(html.find(written), std::string::npos) << html;
    // The part carries the file's content in base64.
    EXPECT_NE(parts[0].find(Base64Encode("GIF89a")), std::string::npos);
}

TEST_F(MakeMailSourceTest, FileContentsBecomeMessages) {
    test::TempHome::WriteFile(home.file("old.eml"),
                              "From: someone@example.net\r\nTo: x@example.net\r\nSubject: old\r\n"
                              "X-Keep: yes\r\n\r\nBody line\r\n");
    std::string source;
    // Subject, To and From are replaced, while the other lines and the body are kept.
    ASSERT_TRUE(MakeMailSourceFromFile(source, record, home.file("old.eml"), "bob@example.com",
                                       "New", "k0001"));
    const MailMessage parsed = GetMailHeaders(source);
    EXPECT_EQ(parsed.Subject, "New");
    EXPECT_EQ(parsed.To, "bob@example.com");
    EXPECT_NE(source.find("X-Keep: yes\r\n"), std::string::npos);
    EXPECT_TRUE(source.ends_with("\r\n\r\nBody line\r\n")) << source;
    EXPECT_EQ(record.XUnsent, "1;k0001");
    EXPECT_EQ(record.From, "\"Jane Doe\" <jane@example.org>");

    test::TempHome::WriteFile(home.file("page.html"),
                              "<html><body><img src=\"a.gif\"><!--Stardate--></body></html>");
    test::TempHome::WriteFile(home.file("a.gif"), "GIF89a");
    // An HTML file is composed as HTML: its picture makes multipart/related, and the Stardate
    // comment is replaced.
    ASSERT_TRUE(MakeMailSourceFromFile(source, record, home.file("page.html"), "bob@example.com",
                                       "Page", "k0001"));
    EXPECT_NE(source.find("multipart/related"), std::string::npos);
    EXPECT_EQ(source.find("<!--Stardate-->"), std::string::npos);

    // A file that does not exist makes the call return false.
    EXPECT_FALSE(MakeMailSourceFromFile(source, record, home.file("none.txt"), "bob@example.com",
                                        "Page", "k0001"));
}

// A rule's automatic reply: its Reply-To is no To line, its other lines stay as written, and
// the new Subject, To and From go out encoded.
TEST_F(MakeMailSourceTest, MessageFileKeepsItsLinesAndEncodesTheNewValues) {
    // An 8-bit full name turns From into an encoded word as well.
    WriteAccountValue("k0001", account_item::kUserFullName, kUmlautName);
    test::TempHome::WriteFile(home.file("reply.eml"),
                              "Reply-To: keep@example.net\r\nFrom: x@example.net\r\n"
                              "X-Note: =?UTF-8?Q?caf=C3=A9?=\r\nTo: old@example.net\r\n"
                              "Subject: old\r\n\r\nBody\r\n");
    std::string source;
    ASSERT_TRUE(MakeMailSourceFromFile(source, record, home.file("reply.eml"),
                                       "\"M\xC3\xBCller, J\xC3\xBCrgen\" <jm@example.de>",
                                       "Re: gr\xC3\xBC\xC3\x9F"
                                       "e",
                                       "k0001"));
    // Line order is kept. The new To, Subject and From are Q-encoded, with the comma in the quoted
    // name written as =2C and the quotes dropped, while the existing X-Note stays byte for byte.
    EXPECT_EQ(source,
              "Reply-To: keep@example.net\r\n"
              "from: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <jane@example.org>\r\n"
              "X-Note: =?UTF-8?Q?caf=C3=A9?=\r\n"
              "To: =?UTF-8?Q?M=C3=BCller=2C_J=C3=BCrgen?= <jm@example.de>\r\n"
              "Subject: =?UTF-8?Q?Re:_gr=C3=BC=C3=9Fe?=\r\n\r\nBody\r\n");
    ExpectStrictPythonAccepts(source);
}

TEST(MailIdentifiers, RandomPartsAreInRangeAndDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string number = RandomIdNumber();
        // The random part is hexadecimal and must lie between 10000 and 1999999999.
        const unsigned long value = std::stoul(number, nullptr, 16);
        EXPECT_GE(value, 10000ul);
        EXPECT_LE(value, 1999999999ul);
        // The date and domain are the same every time, so only the random part can keep the 2000
        // IDs distinct.
        seen.insert(MakeMessageID("202501050907", "example.org"));
    }
    EXPECT_EQ(seen.size(), 2000u);
    // An empty first argument falls back to the second, and when both are empty the domain is
    // "none".
    EXPECT_EQ(IdDomain("", "smtp.example.org"), "smtp.example.org");
    EXPECT_EQ(IdDomain("", ""), "none");
}

}  // namespace
}  // namespace orv
