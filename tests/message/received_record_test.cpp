// The record of a message arriving from outside: its date and its attachment flag.
#include "message/received_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/mail_date.h"

namespace orv {
namespace {

TEST(ReceivedRecordTest, AttachmentFlagByContentTypeOrUuencodedFile) {
    struct Case {
        std::string mail;
        int attachment;
    };
    const std::vector<Case> cases = {
        {"Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b--\r\n", 1},
        {"Content-Type: text/plain; charset=us-ascii\r\n\r\nbegin 666 a.txt\r\n", 0},
        {"Content-Type: TEXT/HTML\r\n\r\n<p>x</p>\r\n", 0},
        {"Content-Type: multipart/alternative; boundary=b\r\n\r\n", 0},
        {"Content-Type: multipart/related; boundary=b\r\n\r\n", 0},
        {"Content-Type: application/pdf\r\n\r\nJVBERi0=\r\n", 1},
        {"Subject: file\r\n\r\nSee below\r\nbegin 666 notes.txt\r\nM86)C\r\n`\r\nend\r\n", 1},
        {"Subject: none\r\n\r\nJust text\r\n", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceivedRecord(c.mail, MakeDateValue(2024, 5, 1)).Attachment, c.attachment)
            << c.mail;
    }
}

TEST(ReceivedRecordTest, DateIsTheHeadersInLocalTimeButNeverLaterThanNow) {
    const DateValue now = MakeDateValue(2024, 5, 1, 12, 30);
    const std::string header = "Tue, 30 Apr 2024 08:15:00 +0000";
    const MailMessage past = ReceivedRecord("Date: " + header + "\r\nSubject: x\r\n\r\n", now);
    const DateValue expected = GetDateByHeader(header, true);
    EXPECT_EQ(past.RDate, RDate(expected));
    EXPECT_EQ(past.Date, ShortDate(expected) + " " + ShortTime(expected));

    const MailMessage future =
        ReceivedRecord("Date: Fri, 01 Jan 2100 10:00:00 +0000\r\nSubject: x\r\n\r\n", now);
    EXPECT_EQ(future.RDate, "202405011230");
    EXPECT_EQ(future.Date, ShortDate(now) + " " + ShortTime(now));
    EXPECT_EQ(future.Subject, "x");
}

}  // namespace
}  // namespace orv
