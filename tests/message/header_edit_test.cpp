/*
 * Checks header editing of an unsent message. EditableHeaderLines offers the lines a user may
 * change, and SourceWithHeaderLines rebuilds the full source from the edited lines, the saved
 * X-Unsent value, the old source and its header length. The result must parse again with
 * GetMailHeaders and keep both the body and the Content-Type the program wrote.
 */
#include "message/header_edit.h"

#include <gtest/gtest.h>

#include "message/mail_headers.h"

namespace orv {
namespace {

using Lines = std::vector<std::string>;

// An unsent draft with its marker in lower case and a body that holds an empty line of its own.
const std::string kUnsent =
    "From: Ann <ann@example.org>\r\n"
    "To: bob@example.org\r\n"
    "x-unsent: 1;k0001\r\n"
    "Subject: Plans\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "\r\n"
    "First line\r\n"
    "\r\n"
    "Last line\r\n";

TEST(HeaderEdit, OffersTheHeaderLinesWithoutTheProgramsOwnAndTheEmptyLine) {
    const MailMessage headers = GetMailHeaders(kUnsent);
    // The x-unsent marker and Content-Type are held back, the remaining lines keep their order,
    // and the empty line ending the block is not offered.
    EXPECT_EQ(EditableHeaderLines(headers.OtherHeaders),
              (Lines{"From: Ann <ann@example.org>", "To: bob@example.org", "Subject: Plans"}));
    EXPECT_TRUE(EditableHeaderLines("").empty());
}

TEST(HeaderEdit, RebuildsTheSourceFromTheEditedLinesKeepingMarkerAndBody) {
    const MailMessage old = GetMailHeaders(kUnsent);
    const Lines edited{"From: Ann <ann@example.org>", "Subject: Grüße", "To: carl@example.org"};
    // The edited lines come out in their new order, with a non-ASCII value encoded as a UTF-8
    // word. The old Content-Type follows, then the marker written as X-Unsent, then the unchanged
    // body.
    const std::string source =
        SourceWithHeaderLines(edited, old.XUnsent, kUnsent, old.HeaderLength);
    EXPECT_EQ(source,
              "From: Ann <ann@example.org>\r\n"
              "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n"
              "To: carl@example.org\r\n"
              "Content-Type: text/plain; charset=us-ascii\r\n"
              "X-Unsent: 1;k0001\r\n"
              "\r\n"
              "First line\r\n"
              "\r\n"
              "Last line\r\n");
    const MailMessage read = GetMailHeaders(source);
    EXPECT_EQ(read.Subject, "Grüße");
    EXPECT_EQ(read.XUnsent, "1;k0001");
}

TEST(HeaderEdit, KeepsTheFoldedDescriptionOfAMultipartBody) {
    const std::string multipart =
        "Subject: Pictures\r\n"
        "X-Unsent: 1;k0002\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed;\r\n"
        "\tboundary=\"b1\"\r\n"
        "Content-Transfer-Encoding: 7bit\r\n"
        "\r\n"
        "--b1\r\n\r\nText\r\n--b1--\r\n";
    const MailMessage old = GetMailHeaders(multipart);
    // The tab-started continuation line stays attached to its Content-Type, so the boundary read
    // back is the same.
    const std::string source = SourceWithHeaderLines(EditableHeaderLines(old.OtherHeaders),
                                                     old.XUnsent, multipart, old.HeaderLength);
    EXPECT_NE(source.find("Content-Type: multipart/mixed;\r\n\tboundary=\"b1\"\r\n"
                          "Content-Transfer-Encoding: 7bit\r\nX-Unsent: 1;k0002\r\n\r\n--b1"),
              std::string::npos)
        << source;
    EXPECT_EQ(GetMailHeaders(source).ContentType, old.ContentType);
}

TEST(HeaderEdit, AMessageWithoutBodyStillEndsItsHeaderBlock) {
    const std::string bare = "Subject: Only\r\nX-Unsent: 1;k0000\r\n\r\n";
    const MailMessage old = GetMailHeaders(bare);
    // The result still ends in CR LF CR LF, so a reader finds where the headers stop.
    EXPECT_EQ(SourceWithHeaderLines({"Subject: Only"}, old.XUnsent, bare, old.HeaderLength),
              "Subject: Only\r\nX-Unsent: 1;k0000\r\n\r\n");
}

}  // namespace
}  // namespace orv
