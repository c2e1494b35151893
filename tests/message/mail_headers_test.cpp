/*
 * Exercises header parsing from raw message text. HeaderLineReader yields unfolded lines one at a
 * time and reports how many bytes it consumed, DecodeEncodedWords turns encoded words and stray
 * bytes into UTF-8, GetMailHeaders fills a MailMessage from the header block, GetMailHeader
 * fetches one field by name, and OverwriteHeader rewrites a block. The cases pin down folding,
 * trimming, which occurrence of a repeated field counts, and where the header block ends. They
 * also check that very large or unterminated input still completes.
 */
#include "message/mail_headers.h"

#include <gtest/gtest.h>

#include "message/header_reader.h"

namespace orv {
namespace {

TEST(HeaderReader, UnfoldsContinuationLinesIntoSingleSpaces) {
    const std::string mail =
        "Subject: first part  \r\n\t second part\r\n  \tthird part \r\nTo: x@y\r\n\r\nbody\r\n";
    HeaderLineReader reader(mail);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "Subject: first part second part third part");
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "To: x@y");
    // The blank separator line comes back as an empty string, and only after it does next report
    // false; consumed then points at the first body byte.
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(reader.next(line));
    EXPECT_EQ(mail.substr(reader.consumed()), "body\r\n");
}

TEST(HeaderReader, DecodesEncodedWordsOfRealMailToUtf8) {
    struct Case {
        std::string input, expected;
    };
    // Each input is decoded on its own. Charset names match regardless of case, a language suffix
    // after '*' is ignored, and in Q words an underscore becomes a space while =5F stays an
    // underscore.
    const Case cases[] = {
        {"=?iso-8859-1?q?Gr=FC=DFe_aus_K=F6ln?=", "Grüße aus Köln"},
        {"=?ISO-8859-1?Q?a=5Fb_c?=", "a_b c"},
        {"=?windows-1252?B?gA==?= euro", "€ euro"},
        {"=?UTF-8?Q?Gr=C3=BC=C3=9Fe_=E2=80=93_caf=C3=A9?=", "Grüße – café"},
        {"=?utf-8?B?5pel5pys6Kqe44Gu5Lu25ZCN?=", "日本語の件名"},
        {"=?ISO-8859-2?Q?=A3=F3d=BC?=", "Łódź"},
        {"=?iso-8859-15?q?=A4_100?=", "€ 100"},
        {"=?KOI8-R?B?8NLJ18XU?=", "Привет"},
        {"=?windows-1251?Q?=CF=F0=E8=E2=E5=F2?=", "Привет"},
        {"=?Shift_JIS?B?k/qWe4zq?=", "日本語"},
        {"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", "日本語"},
        {"=?GB2312?B?1tDOxA==?=", "中文"},
        {"=?gbk?Q?=E9F?=", "镕"},
        {"=?big5?B?pKSk5Q==?=", "中文"},
        {"=?EUC-KR?B?x9Gxub7u?=", "한국어"},
        {"=?ks_c_5601-1987?B?x9Gxub7u?=", "한국어"},
        {"=?utf-8*de?q?Stra=C3=9Fe?=", "Straße"},
        // Adjacent words: blanks between them only separate them, text between them stays.
        {"=?utf-8?q?one?= =?utf-8?q?two?=", "onetwo"},
        {"=?utf-8?q?one?=\t  =?iso-8859-1?q?_two?=", "one two"},
        {"=?utf-8?q?one?==?utf-8?q?two?=", "onetwo"},
        {"=?utf-8?q?one?= - =?utf-8?q?two?=", "one - two"},
        {"a =?utf-8?q?b?= c", "a b c"},
        // A character whose bytes are split over two words comes out whole.
        {"=?UTF-8?B?5pel5pw=?= =?UTF-8?B?rA==?=", "日本"},
        {"=?utf-8?q?caf=C3?= =?utf-8?q?=A9?=", "café"},
        // Unknown charsets: valid UTF-8 stays, anything else is Windows-1252.
        {"=?x-unknown?q?caf=C3=A9?=", "café"},
        {"=?x-unknown?q?caf=E9?=", "café"},
        // Malformed words stay as written.
        {"=?iso-8859-1?x?keep?= it", "=?iso-8859-1?x?keep?= it"},
        {"=?iso-8859-1?q?unterminated", "=?iso-8859-1?q?unterminated"},
        {"=??q?no_charset?=", "=??q?no_charset?="},
        {"a ?= b =?iso-8859-1?q?c", "a ?= b =?iso-8859-1?q?c"},
        {"=?iso-8859-1?q??"
         "= rest",
         " rest"},  // "?=" is looked for behind the letter
        // Raw bytes outside words: valid UTF-8 stays, anything else is Windows-1252.
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "Grüße"},
        {"Gr\xFC\xDF"
         "e \x80",
         "Grüße €"},
        {"=?utf-8?q?caf=C3=A9?= \xE0 la carte", "café à la carte"},
        {"=?utf-8?q?bad_=FF_byte?=", "bad \uFFFD byte"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeEncodedWords(c.input), c.expected) << c.input;
}

TEST(GetMailHeaders, FillsTheFieldsWithTheirTrimmingAndTheLastOccurrence) {
    // "Subject :" has a blank before the colon and is not read as Subject. Lines after the empty
    // line are body, even one that begins with a blank or looks like a header.
    const std::string mail =
        "Received: from somewhere\r\n"
        "Subject:   first  \r\n"
        "From: \"Ann\" <ann@example.org>\r\n"
        "To: bob@example.org\r\n"
        "Resent-To: carl@example.org\r\n"
        "Date: Mon, 12 Jan 2004 10:20:30 +0100\r\n"
        "MIME-Version:  1.0  \r\n"
        "Content-Type: text/plain;\r\n charset=iso-8859-1\r\n"
        "Content-Transfer-Encoding: quoted-printable \r\n"
        "Message-ID: <id@x>\r\n"
        "X-Unsent: 1;k0001\r\n"
        "Subject : not recognised\r\n"
        "Subject: =?iso-8859-1?q?second_=E4?=  \r\n"
        "\r\n"
        " body line starting with a blank\r\n"
        "Subject: in the body\r\n";
    std::string all;
    const MailMessage m = GetMailHeaders(mail, all);
    // The last Subject wins, and unlike MIME-Version it keeps its trailing blanks after decoding.
    EXPECT_EQ(m.Subject, "second ä  ");
    EXPECT_EQ(m.From, "\"Ann\" <ann@example.org>");
    EXPECT_EQ(m.To, "bob@example.org");
    EXPECT_EQ(m.ResentTo, "carl@example.org");
    EXPECT_EQ(m.Date, "Mon, 12 Jan 2004 10:20:30 +0100");
    EXPECT_EQ(m.MimeVersion, "1.0");
    // The folded Content-Type comes back unfolded into one line.
    EXPECT_EQ(m.ContentType, "text/plain; charset=iso-8859-1");
    EXPECT_EQ(m.ContentTransferEncoding, "quoted-printable");
    EXPECT_EQ(m.MessageID, "<id@x>");
    EXPECT_EQ(m.XUnsent, "1;k0001");
    EXPECT_EQ(m.ContentDisposition, "");
    EXPECT_EQ(m.CC, "");
    EXPECT_EQ(m.RDate, "");
    // HeaderLength counts through the empty line, so the body starts right after it.
    EXPECT_EQ(mail.substr(static_cast<std::size_t>(m.HeaderLength)),
              " body line starting with a blank\r\nSubject: in the body\r\n");
    // OtherHeaders holds every line except Received, Content-Type and Content-Transfer-Encoding,
    // each as read but with encoded words decoded; the second argument receives all lines, those
    // three included.
    EXPECT_EQ(m.OtherHeaders,
              "Subject:   first  \r\nFrom: \"Ann\" <ann@example.org>\r\nTo: bob@example.org\r\n"
              "Resent-To: carl@example.org\r\nDate: Mon, 12 Jan 2004 10:20:30 +0100\r\n"
              "MIME-Version:  1.0  \r\nMessage-ID: <id@x>\r\nX-Unsent: 1;k0001\r\n"
              "Subject : not recognised\r\nSubject: second ä  \r\n");
    EXPECT_TRUE(all.starts_with("Received: from somewhere\r\nSubject:"));
    EXPECT_TRUE(all.ends_with("Subject: second ä  \r\n"));
    EXPECT_NE(all.find("Content-Type: text/plain; charset=iso-8859-1\r\n"), std::string::npos);
}

TEST(GetMailHeaders, TakesTheAttachmentNameFromContentTypeUntilADispositionComes) {
    const std::string typeOnly = "Content-Type: application/octet-stream; name=a.zip\r\n\r\ndata";
    // Without a Content-Disposition, the name parameter of Content-Type is turned into a filename
    // value.
    EXPECT_EQ(GetMailHeaders(typeOnly).ContentDisposition, "filename=a.zip");

    const std::string both =
        "Content-Type: application/octet-stream; NAME=\"a.zip\"\r\n"
        "Content-Disposition: attachment; filename=\"b.zip\"\r\n\r\n";
    // A later Content-Disposition replaces what the Content-Type name gave.
    EXPECT_EQ(GetMailHeaders(both).ContentDisposition, "attachment; filename=\"b.zip\"");

    const std::string extended =
        "Content-Type: application/pdf;\r\n name*0*=UTF-8'de'Gr%C3%BC%C3%9Fe%20;\r\n"
        " name*1*=%E2%80%93%20K%C3%B6ln; name*2=\".pdf\"\r\n\r\n";
    // The numbered name*N parts are joined in order. Starred parts are percent-decoded in the
    // charset named by the first, and the quoted last part is taken as written.
    EXPECT_EQ(GetMailHeaders(extended).ContentDisposition, "filename=\"Grüße – Köln.pdf\"");

    const std::string dispositionFirst =
        "Content-Disposition: inline\r\nContent-Type: image/png; name=c.png\r\n\r\n";
    // Once a disposition is set, a Content-Type that comes after it leaves it unchanged.
    EXPECT_EQ(GetMailHeaders(dispositionFirst).ContentDisposition, "inline");
}

TEST(GetMailHeaders, MessagesWithoutAnEmptyLineOrLineEnds) {
    const MailMessage none = GetMailHeaders("Subject: no line end");
    // With no complete line, the header block has length 0 and no field is set.
    EXPECT_EQ(none.HeaderLength, 0);
    EXPECT_EQ(none.Subject, "");

    const std::string headersOnly = "Subject: x\r\nTo: y\r\n";
    const MailMessage m = GetMailHeaders(headersOnly);
    // Headers that run to the end of the text with no empty line still count in full, and the last
    // line keeps no line end in OtherHeaders.
    EXPECT_EQ(m.HeaderLength, static_cast<std::int32_t>(headersOnly.size()));
    EXPECT_EQ(m.OtherHeaders, "Subject: x\r\nTo: y");

    // A folded last line without a line end is taken whole.
    const MailMessage folded = GetMailHeaders("Subject: a\r\n b");
    EXPECT_EQ(folded.Subject, "a b");
    // 12 bytes for "Subject: a\r\n" plus 2 for " b".
    EXPECT_EQ(folded.HeaderLength, 14);
}

TEST(GetMailHeader, FirstNonEmptyOccurrenceWinsAndTheBodyIsNotSearched) {
    const std::string mail =
        "subject:\r\nSubject: one\r\nSUBJECT: two\r\nX-Empty:   \r\n\r\nX-Body: no\r\n";
    // GetMailHeader matches names regardless of case and skips the empty first Subject, so it
    // returns "one", while GetMailHeaders keeps the last one, "two".
    EXPECT_EQ(GetMailHeader(mail, "Subject"), "one");
    EXPECT_EQ(GetMailHeaders(mail).Subject, "two");
    // A value of blanks only counts as empty, and the X-Body line in the body is never reached.
    EXPECT_EQ(GetMailHeader(mail, "x-empty"), "");
    EXPECT_EQ(GetMailHeader(mail, "X-Body"), "");
    // The name matches in any case, and the value comes back decoded.
    EXPECT_EQ(GetMailHeader("Subject: =?iso-8859-1?q?=E4?=\r\n\r\n", "SUBJECT"), "ä");
}

TEST(OverwriteHeader, ReplacesTheLineOrAppendsOne) {
    // A header that is not there is appended after a line break, with no line end after it.
    EXPECT_EQ(OverwriteHeader("To: a\r\nSubject: old", "X-Flag", "1"),
              "To: a\r\nSubject: old\r\nX-Flag: 1");
    // The replaced line takes the spelling of the given name, not the old one.
    EXPECT_EQ(OverwriteHeader("To: a\r\nsubject: old text\r\nCC: b", "Subject", "new"),
              "To: a\r\nSubject: new\r\nCC: b");
    EXPECT_EQ(OverwriteHeader("To: a\r\nSubject: old", "Subject", "new"), "To: a\r\nSubject: new");
    // Only a line's own name counts, and a folded line is replaced with its continuation.
    EXPECT_EQ(OverwriteHeader("Reply-To: r@x\r\nTo: a,\r\n\tb\r\nCC: c", "to", "n"),
              "Reply-To: r@x\r\nto: n\r\nCC: c");
    // X-Original-To ends in "To" but is not To, so a To line is appended.
    EXPECT_EQ(OverwriteHeader("Reply-To: r@x\r\nX-Original-To: o", "To", "n"),
              "Reply-To: r@x\r\nX-Original-To: o\r\nTo: n");
}

TEST(HeaderReader, HostileInputIsReadInLinearTime) {
    // Many thousands of folded lines, words without an end and a 10 MB header line.
    std::string folded = "Subject: start\r\n";
    // 200000 continuation lines, each holding an encoded word.
    for (int i = 0; i < 200000; ++i) folded += "\t=?iso-8859-1?q?w=E4rd?=\r\n";
    folded += "\r\n";
    const MailMessage m = GetMailHeaders(folded);
    EXPECT_EQ(m.HeaderLength, static_cast<std::int32_t>(folded.size()));
    // Folded adjacent words are joined without the blanks between them.
    EXPECT_TRUE(m.Subject.starts_with("start wärdwärd"));

    std::string unterminated = "Subject: ";
    // 500000 encoded-word starts that never end, closed by a single ?= at the end of the line; the
    // subject must still be read.
    for (int i = 0; i < 500000; ++i) unterminated += "=?iso-8859-1?q?x ";
    unterminated += "?= \r\n\r\n";
    EXPECT_FALSE(GetMailHeaders(unterminated).Subject.empty());

    std::string huge = "X-Long: " + std::string(10'000'000, 'a') + "\r\n\r\n";
    // A 10,000,000-byte value comes back whole.
    EXPECT_EQ(GetMailHeader(huge, "x-long").size(), 10'000'000u);
}

}  // namespace
}  // namespace orv
