// The lines the client sends and the message text as it goes out.
#include "transport/smtp/smtp_commands.h"

#include <gtest/gtest.h>

namespace orv::smtp {
namespace {

// Both values are base64-encoded on one line.
TEST(SmtpCommandsTest, AuthenticationDataIsBase64OnOneLine) {
    EXPECT_EQ(AuthPlainCommand("bob", "secret"), "AUTH PLAIN AGJvYgBzZWNyZXQ=");
    EXPECT_EQ(AuthLoginAnswer("bob@example.test"), "Ym9iQGV4YW1wbGUudGVzdA==");
    // Long values must not be broken into lines as attachments are.
    const std::string answer = AuthLoginAnswer(std::string(200, 'x'));
    EXPECT_EQ(answer.find('\r'), std::string::npos);
    // 200 bytes form 67 groups of up to three bytes, and each group becomes four characters: 67 ×
    // 4 = 268. No CR anywhere means no line was broken.
    EXPECT_EQ(answer.size(), 268u);
}

TEST(SmtpCommandsTest, EnvelopeLines) {
    EXPECT_EQ(EhloCommand("box.local"), "EHLO box.local");
    EXPECT_EQ(HeloCommand("box.local"), "HELO box.local");
    EXPECT_EQ(MailFromCommand("me@home.test"), "MAIL FROM: <me@home.test>");
    EXPECT_EQ(RcptToCommand("ann@x.test"), "RCPT TO: <ann@x.test>");
}

// The account's sender address wins, then its mail address, then the first address in From. The
// quoted display name's comma does not split that address off, and when all three are empty the
// result is empty.
TEST(SmtpCommandsTest, EnvelopeSenderTakesTheFirstAddressTheAccountOrMessageGives) {
    struct Case {
        std::string senderAddress, mailAddress, from, expected;
    };
    const Case cases[] = {
        {"bounce@home.test", "me@home.test", "Me <from@home.test>", "bounce@home.test"},
        {"", "me@home.test", "Me <from@home.test>", "me@home.test"},
        {"", "", "\"Me, Myself\" <from@home.test>, other@x.test", "from@home.test"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        Account account;
        account.senderAddress = c.senderAddress;
        account.mailAddress = c.mailAddress;
        EXPECT_EQ(EnvelopeSender(account, c.from), c.expected) << c.from;
    }
}

// Only the header part is cleaned: BCC and X-Unsent fields in any case, with optional blanks
// before the colon, together with their continuation lines that start with a tab or space. Field
// names must match whole, the body after the blank line is left alone, and a missing final line
// end is added.
TEST(SmtpCommandsTest, CleaningDropsTheQueueMarkAndBlindCopiesWithTheirContinuations) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    };
    const Case cases[] = {
        {"folded BCC and X-Unsent",
         "From: me@home.test\r\nBCC: a@x.test,\r\n\tb@x.test\r\nTo: ann@x.test\r\n"
         "X-Unsent: 1;k0001\r\nSubject: Hi\r\n\r\nBody\r\n",
         "From: me@home.test\r\nTo: ann@x.test\r\nSubject: Hi\r\n\r\nBody\r\n"},
        {"any case, no blank after the colon, folded with a blank",
         "bcc:a@x.test,\r\n b@x.test\r\nx-unsent : 1;k0001\r\nSubject: Hi\r\n\r\nBody\r\n",
         "Subject: Hi\r\n\r\nBody\r\n"},
        {"header lines in the body stay",
         "Subject: Hi\r\n\r\nBCC: a@x.test\r\n\tindented\r\nX-Unsent: 1\r\n",
         "Subject: Hi\r\n\r\nBCC: a@x.test\r\n\tindented\r\nX-Unsent: 1\r\n"},
        {"a header that only begins like one stays", "BCCX: kept\r\nX-Unsent-Note: kept\r\n\r\n",
         "BCCX: kept\r\nX-Unsent-Note: kept\r\n\r\n"},
        {"the last line gets its line end", "Subject: Hi\r\n\r\nno end",
         "Subject: Hi\r\n\r\nno end\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanHeader(c.source), c.expected) << c.name;
}

// A line starting with a dot gets a second one, while dots inside a line stay single. A lone LF or
// CR is first turned into CR LF, so "b\r." becomes a "." line that is then doubled. Empty input
// stays empty, with no line end added.
TEST(SmtpCommandsTest, WireTextDoublesLeadingDotsAndRepairsLoneLineEndCharacters) {
    struct Case {
        std::string cleaned;
        std::string wire;
    };
    const Case cases[] = {
        {".\r\n", "..\r\n"},
        {"a\r\n.\r\n.signature\r\n..two\r\n", "a\r\n..\r\n..signature\r\n...two\r\n"},
        {"a.b\r\n \r\n. \r\n", "a.b\r\n \r\n.. \r\n"},
        // A lone LF or CR would let a lenient server see the end line where a strict one does not.
        {"a\n.\r\nb\r.\r\n", "a\r\n..\r\nb\r\n..\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WireText(c.cleaned), c.wire);
}

}  // namespace
}  // namespace orv::smtp
