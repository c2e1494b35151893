// Mail in the charsets of the world is shown as UTF-8: subjects, header lines, bodies in
// their declared charset or, without one, as UTF-8 or Windows-1252, HTML by its own
// declaration, attachment names of every form.
#include <gtest/gtest.h>

#include "display/message_formatter.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

// Each test gets fresh members, built before it and destroyed after it, and default
// DisplaySettings that it changes before calling format; format never forces HTML, and text
// flattens the runs into one string.
class MailCharsetsTest : public ::testing::Test {
  protected:
    FormattedMail format(const std::string& mail) { return FormatMail(mail, false, settings); }
    std::string text(const std::string& mail) { return RunsText(format(mail).runs); }

    test::TempHome home;
    test::ScriptedDesktop desk;
    DisplaySettings settings;
};

// The UTF-8 form of U+FFFD, which each invalid byte sequence becomes.
constexpr char kReplacement[] = "\uFFFD";

TEST_F(MailCharsetsTest, SubjectAndBodyOfTodaysMail) {
    // Only these two headers are shown, in this order.
    settings.shownHeaders = {"Subject", "From"};
    const auto shown = format(
        "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_=E2=80=93_caf=C3=A9?=\r\n"
        "From: =?ISO-8859-1?Q?J=F6rg?= <j@example.org>\r\n"
        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
        "Content-Transfer-Encoding: 8bit\r\n\r\n"
        "Grüße aus Köln – “quoted” 日本語 €\r\n");
    // The subject holds the decoded encoded word, with "_" read as a space in Q encoding.
    EXPECT_EQ(shown.subject, "Grüße – café");
    // Header names are padded to nine characters so the values line up. The header block ends with
    // two more CRLFs, and the body gets one more CRLF after its own.
    EXPECT_EQ(RunsText(shown.runs),
              "Subject: Grüße – café\r\nFrom:    Jörg <j@example.org>\r\n\r\n\r\n"
              "Grüße aus Köln – “quoted” 日本語 €\r\n\r\n");
}

TEST_F(MailCharsetsTest, BodiesInTheirDeclaredCharsets) {
    struct Case {
        // Charset name, transfer encoding, raw body and the expected UTF-8 text; the charset names
        // differ in case, so matching must ignore case.
        std::string charset, encoding, body, text;
    };
    const Case cases[] = {
        {"ISO-8859-2", "8bit",
         "\xA3\xF3"
         "d\xBC",
         "Łódź"},
        {"iso-8859-15", "quoted-printable", "=A4 100", "€ 100"},
        {"koi8-r", "8bit", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
        {"windows-1251", "base64", "z/Do4uXy", "Привет"},
        {"Shift_JIS", "8bit", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
        {"iso-2022-jp", "7bit", "\x1B$BF|K\\8l\x1B(B", "日本語"},
        {"gb2312", "8bit", "\xD6\xD0\xCE\xC4", "中文"},
        {"GBK", "8bit", "\xE9\x46", "镕"},
        {"big5", "8bit", "\xA4\xA4\xA4\xE5", "中文"},
        {"euc-kr", "8bit", "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어"},
    };
    // With no headers shown the text starts with the two separating CRLFs.
    settings.shownHeaders.clear();
    for (const auto& c : cases) {
        const std::string mail =
            "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=" + c.charset +
            "\r\nContent-Transfer-Encoding: " + c.encoding + "\r\n\r\n" + c.body;
        EXPECT_EQ(text(mail), "\r\n\r\n" + c.text + "\r\n") << c.charset;
    }
}

TEST_F(MailCharsetsTest, WithoutACharsetUtf8StaysAndTheRestIsWindows1252) {
    settings.shownHeaders.clear();
    // No header, a type without charset, MIME-Version alone and an unknown charset must all behave
    // the same.
    for (const std::string head : {"", "Content-Type: text/plain\r\n", "MIME-Version: 1.0\r\n",
                                   "Content-Type: text/plain; charset=x-no-such-charset\r\n"}) {
        // Valid UTF-8 is kept as it is.
        EXPECT_EQ(text("X: 1\r\n" + head + "\r\nK\xC3\xB6ln \xE2\x82\xAC"), "\r\n\r\nKöln €\r\n")
            << head;
        // Bytes that are not valid UTF-8 are read as Windows-1252, which here gives the same text
        // as the UTF-8 line.
        EXPECT_EQ(text("X: 1\r\n" + head + "\r\nK\xF6ln \x80"), "\r\n\r\nKöln €\r\n") << head;
    }
}

TEST_F(MailCharsetsTest, InvalidBytesInAUtf8BodyBecomeReplacementCharacters) {
    settings.shownHeaders.clear();
    // Unlike the undeclared case, a declared UTF-8 body is not reread as Windows-1252.
    const auto shown = format(
        "Content-Type: text/plain; charset=utf-8\r\n\r\nline one \xC3\r\nline \xFF two\r\n"
        "line three\r\n");
    // Each bad sequence becomes exactly one replacement character, even one cut off by a line end,
    // and the CRLFs survive.
    EXPECT_EQ(RunsText(shown.runs), "\r\n\r\nline one " + std::string(kReplacement) + "\r\nline " +
                                        kReplacement + " two\r\nline three\r\n\r\n");
}

TEST_F(MailCharsetsTest, HTMLTakesTheCharsetOfItsOwnDeclaration) {
    const std::string mail =
        "Subject: =?shift_jis?B?k/qWe4zq?=\r\nContent-Type: text/html\r\n\r\n"
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=Shift_JIS\"></head><body><p>\x93\xFA\x96\x7B\x8C\xEA &auml;</p></body></html>";
    settings.shownHeaders.clear();
    // With HTML off, the meta declaration decides the decoding, entities are decoded and the
    // also-in-HTML note is added.
    settings.noHTML = true;
    EXPECT_EQ(text(mail), "\r\n\r\n日本語 ä\r\n[" + kAlsoInHTMLNote + "] ");

    settings.noHTML = false;
    // With HTML on, the page is rewritten as UTF-8: a utf-8 meta, a title taken from the decoded
    // subject, entities left as they were, and the old charset name removed.
    const auto shown = format(mail);
    const std::string page = test::TempHome::ReadFile(shown.htmlPage);
    EXPECT_NE(page.find("<head><meta charset=\"utf-8\"><title>日本語</title>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<p>日本語 &auml;</p>"), std::string::npos) << page;
    EXPECT_EQ(page.find("Shift_JIS"), std::string::npos);

    // The header's charset wins over the page's declaration.
    const std::string declaredTwice =
        "Content-Type: text/html; charset=koi8-r\r\n\r\n<meta charset=utf-8><b>\xF0\xD2\xC9</b>";
    settings.noHTML = true;
    // Ten bytes are the four of the two CRLFs plus three two-byte Cyrillic letters, which shows
    // the koi8-r header was used, not the page's utf-8.
    EXPECT_EQ(text(declaredTwice).substr(0, 10), "\r\n\r\nПри");
}

TEST_F(MailCharsetsTest, EnrichedTextInItsCharset) {
    settings.noHTML = true;
    settings.shownHeaders.clear();
    // Enriched text is decoded from its charset and loses its tags with HTML off, and gets the
    // same note as HTML.
    EXPECT_EQ(text("Content-Type: text/enriched; charset=iso-8859-1\r\n\r\n<bold>K\xF6ln</bold>"),
              "\r\n\r\nKöln\r\n[" + kAlsoInHTMLNote + "] ");
}

TEST_F(MailCharsetsTest, AttachmentNamesOfEveryForm) {
    // Four files, each naming itself another way: a continued RFC 2231 name with a percent-encoded
    // first piece, a single RFC 2231 name with a language, an encoded word inside a quoted
    // filename, and a raw 8-bit name on a text part.
    const std::string mail =
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\nFiles.\r\n"
        "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment;\r\n"
        " filename*0*=UTF-8''%E2%82%AC%20rates; filename*1=\".pdf\"\r\n\r\nJVBER\r\n"
        "--b\r\nContent-Type: application/pdf; name*=iso-8859-1'de'Gr%FC%DFe.pdf\r\n\r\nJVBER\r\n"
        "--b\r\nContent-Type: text/csv\r\n"
        "Content-Disposition: attachment; filename=\"=?UTF-8?B?5pel5pys6Kqe?=.csv\"\r\n\r\n"
        "a;b\r\n--b\r\nContent-Type: text/plain; name=Ärger.txt\r\n\r\nx\r\n--b--\r\n";
    const auto shown = format(mail);
    ASSERT_EQ(shown.attachments.size(), 4u);
    // Quoted or encoded names are shown in quotes with "&" before their first letter, while the
    // bare name gets "&" after its first letter.
    EXPECT_EQ(shown.attachments[0].caption, "File \"&€ rates.pdf\"");
    EXPECT_EQ(shown.attachments[1].caption, "File \"&Grüße.pdf\"");
    EXPECT_EQ(shown.attachments[2].caption, "File \"&日本語.csv\"");
    EXPECT_EQ(shown.attachments[3].caption, "File Ä&rger.txt");

    const auto uuencoded =
        format("Subject: old\r\n\r\nText\r\nbegin 644 K\xF6ln.txt\r\n`\r\nend\r\n");
    ASSERT_EQ(uuencoded.attachments.size(), 1u);
    EXPECT_EQ(uuencoded.attachments[0].caption, "File \"&Köln.txt\"");
}

}  // namespace
}  // namespace orv
