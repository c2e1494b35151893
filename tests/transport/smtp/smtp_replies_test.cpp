// Reading replies and the EHLO extensions, with replies of real servers.
#include "transport/smtp/smtp_replies.h"

#include <gtest/gtest.h>

namespace orv::smtp {
namespace {

// Feeds lines to ReplyLines::add until it reports the reply complete, and leaves in used how many
// lines were taken. If no line completes the reply, used ends at lines.size() and the partial
// reply is returned. For postfix, add completes at "250 8BITMIME", so used is 6 and "221 next
// reply" is never read.
ReplyLines Read(const std::vector<std::string>& lines, std::size_t& used) {
    ReplyLines reply;
    for (used = 0; used < lines.size();) {
        if (reply.add(lines[used++])) break;
    }
    return reply;
}

TEST(SmtpRepliesTest, AReplyEndsAtTheFirstLineWithoutAHyphenAfterTheCode) {
    const std::vector<std::string> postfix = {
        "250-mail.example.test", "250-PIPELINING", "250-SIZE 10240000", "250-AUTH PLAIN LOGIN",
        "250-STARTTLS",          "250 8BITMIME",   "221 next reply"};
    std::size_t used = 0;
    const ReplyLines ehlo = Read(postfix, used);
    EXPECT_EQ(used, 6u);
    EXPECT_EQ(ehlo.lines().size(), 6u);
    // text() joins the stored lines with nothing between them. Each line keeps its code and its
    // hyphen or space.
    EXPECT_EQ(ehlo.text(),
              "250-mail.example.test250-PIPELINING250-SIZE 10240000250-AUTH PLAIN "
              "LOGIN250-STARTTLS250 8BITMIME");

    // Empty lines are skipped; a bare code ends the reply.
    const ReplyLines shortReply = Read({"", "250"}, used);
    // used is 2 because the empty first line is consumed too, although it adds nothing to text().
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(shortReply.text(), "250");
    // The refusal reply runs over two lines and ends at the "550 " line, so both lines appear in
    // text().
    const ReplyLines multi = Read({"550-5.1.1 No such user", "550 5.1.1 Try again"}, used);
    EXPECT_EQ(multi.text(), "550-5.1.1 No such user550 5.1.1 Try again");
}

TEST(SmtpRepliesTest, ReplyCodes) {
    // Going by these cases, a 2xx reply is positive. The 3xx intermediate reply, the 5xx refusal
    // and an empty string are not.
    EXPECT_TRUE(IsPositive("250 2.0.0 Ok: queued as 4F1"));
    EXPECT_TRUE(IsPositive("235 2.7.0 Authentication successful"));
    EXPECT_FALSE(IsPositive("354 End data with <CR><LF>.<CR><LF>"));
    EXPECT_FALSE(IsPositive("550 5.1.1 User unknown"));
    EXPECT_FALSE(IsPositive(""));
    EXPECT_TRUE(HasCode("354 Start mail input", "354"));
    EXPECT_TRUE(HasCode("334 VXNlcm5hbWU6", "334"));
    // HasCode needs the whole code at the start of the reply, so "35" is too short to match "354".
    EXPECT_FALSE(HasCode("35", "354"));
}

// Each case gives the EHLO lines, the string AuthMechanisms builds from them, and the mechanism
// chosen from that string. Every name is wrapped in spaces, and names from several AUTH lines are
// appended in order, as the double space in " LOGIN  PLAIN " shows. LOGIN wins over PLAIN
// whichever comes first, lowercase names still match, and a bare AUTH yields an empty string.
// Lists with only unsupported mechanisms, or no list at all, give AuthMechanism::None.
TEST(SmtpRepliesTest, MechanismsInBothFormsAndTheChoice) {
    struct Case {
        std::vector<std::string> ehlo;
        std::string mechanisms;
        AuthMechanism choice;
    };
    const Case cases[] = {
        {{"250-mx.test", "250-AUTH PLAIN LOGIN", "250 8BITMIME"},
         " PLAIN LOGIN ",
         AuthMechanism::Login},
        {{"250-mx.test", "250-AUTH=LOGIN", "250-AUTH PLAIN", "250 OK"},
         " LOGIN  PLAIN ",
         AuthMechanism::Login},
        {{"250-mx.test", "250-auth plain cram-md5", "250 OK"},
         " plain cram-md5 ",
         AuthMechanism::Plain},
        {{"250-exchange.test", "250-AUTH GSSAPI NTLM", "250 CHUNKING"},
         " GSSAPI NTLM ",
         AuthMechanism::None},
        {{"250-mx.test", "250-AUTH", "250 SIZE"}, "", AuthMechanism::None},
        {{"250-mx.test", "250 PIPELINING"}, "", AuthMechanism::None},
    };
    for (const Case& c : cases) {
        // The streamed second line names the failing case, and every case has at least two EHLO
        // lines.
        EXPECT_EQ(AuthMechanisms(c.ehlo), c.mechanisms) << c.ehlo[1];
        EXPECT_EQ(ChooseAuthMechanism(AuthMechanisms(c.ehlo)), c.choice) << c.ehlo[1];
    }
}

TEST(SmtpRepliesTest, StartTlsOffer) {
    // STARTTLS counts as a whole keyword in either case, on a continuation or a final line.
    EXPECT_TRUE(OffersStartTls({"250-mx.test", "250-STARTTLS", "250 8BITMIME"}));
    EXPECT_TRUE(OffersStartTls({"250-mx.test", "250 starttls"}));
    // A keyword with extra letters around it does not count.
    EXPECT_FALSE(OffersStartTls({"250-mx.test", "250-XSTARTTLSX", "250 SIZE"}));
    // A single line that only mentions STARTTLS among other words is not taken as the offer.
    EXPECT_FALSE(OffersStartTls({"250 mx.test greets STARTTLS"}));
}

}  // namespace
}  // namespace orv::smtp
