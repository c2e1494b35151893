// The command lines and the reply parsers of the POP3 session, with replies as real servers
// send them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transport/pop3/pop3_commands.h"
#include "transport/pop3/pop3_replies.h"

namespace orv::pop3 {
namespace {

TEST(Pop3CommandsTest, NumbersFollowTheCommandAfterOneBlank) {
    EXPECT_EQ(RetrCommand(7), "RETR 7");
    EXPECT_EQ(DeleCommand(123), "DELE 123");
    EXPECT_EQ(TopCommand(2), "TOP 2 0");
    EXPECT_EQ(UserCommand("bob@example.com"), "USER bob@example.com");
    EXPECT_EQ(PassCommand("se cret"), "PASS se cret");
    EXPECT_EQ(NumberText(0), " 0");
}

TEST(Pop3RepliesTest, StatusLines) {
    EXPECT_TRUE(IsPositive("+OK Dovecot (Debian) ready."));
    EXPECT_TRUE(IsPositive("+ok"));
    EXPECT_FALSE(IsPositive("-ERR [AUTH] Authentication failed."));
    EXPECT_FALSE(IsPositive("+O"));
    EXPECT_FALSE(IsPositive(""));
    EXPECT_TRUE(IsError("-err mailbox locked"));
    EXPECT_FALSE(IsError("+OK"));
}

TEST(Pop3RepliesTest, StatCountsAndSize) {
    struct Case {
        const char* reply;
        long count;
        std::int64_t size;
    };
    for (const Case& c : std::vector<Case>{{"+OK 0 0", 0, 0},
                                           {"+OK 2 5000100", 2, 5000100},
                                           {"+OK 1000 45123456 messages", 1000, 45123456},
                                           {"+OK 3", 3, 0},
                                           {"+OK", 0, 0}}) {
        const MailboxStat stat = ParseStat(c.reply);
        EXPECT_EQ(stat.count, c.count) << c.reply;
        EXPECT_EQ(stat.totalSize, c.size) << c.reply;
    }
}

TEST(Pop3RepliesTest, ListingFieldsAreTakenAfterTheBlankWhateverTheNumberWidth) {
    const std::string listing =
        "1 120\r\n"
        "99 4711\r\n"
        "100 532\r\n"
        "1234 77 \r\n"
        "garbage\r\n"
        "\r\n"
        "5000 9\r\n";
    const std::vector<std::string> fields = ListingFields(listing, 1234);
    ASSERT_EQ(fields.size(), 1235u);
    EXPECT_EQ(fields[1], "120");
    EXPECT_EQ(fields[99], "4711");
    EXPECT_EQ(fields[100], "532");
    EXPECT_EQ(fields[1234], "77");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(LeadingNumber(fields[100]), 532);

    const std::vector<std::string> ids =
        ListingFields("1 000000017ee0a1b2\r\n2 QhdPYR:00WBw1Ph7x7\r\n", 2);
    EXPECT_EQ(ids[2], "QhdPYR:00WBw1Ph7x7");
    EXPECT_EQ(UidOfReply("+OK 2 QhdPYR:00WBw1Ph7x7"), "QhdPYR:00WBw1Ph7x7");
    EXPECT_EQ(UidOfReply("whole"), "whole");
}

TEST(Pop3RepliesTest, Capabilities) {
    const Capabilities dovecot = ParseCapabilities(
        "CAPA\r\nTOP\r\nUIDL\r\nRESP-CODES\r\nPIPELINING\r\nAUTH-RESP-CODE\r\nSTLS\r\n"
        "USER\r\nSASL PLAIN LOGIN\r\n");
    EXPECT_TRUE(dovecot.pipelining);
    EXPECT_TRUE(dovecot.stls);
    EXPECT_TRUE(dovecot.uidl);
    const Capabilities plain = ParseCapabilities("TOP\r\nuser\r\nSASL PIPELINING\r\n");
    EXPECT_FALSE(plain.pipelining);
    EXPECT_FALSE(plain.stls);
    EXPECT_FALSE(plain.uidl);
}

TEST(Pop3RepliesTest, UnstuffingRemovesOnePeriodAtEachLineStart) {
    struct Case {
        std::string stuffed;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {"", ""},
             {"plain\r\ntext\r\n", "plain\r\ntext\r\n"},
             {"..\r\n", ".\r\n"},
             {"..hidden\r\n...\r\nmid.dle\r\n", ".hidden\r\n..\r\nmid.dle\r\n"},
             {"a\r\n..\r\nb\r\n.\r\n", "a\r\n.\r\nb\r\n\r\n"},
             {".x", "x"},
             {"bare\n..lf\n", "bare\n.lf\n"},
         }) {
        std::string block = c.stuffed;
        UnstuffDots(block);
        EXPECT_EQ(block, c.text) << c.stuffed;
    }
}

}  // namespace
}  // namespace orv::pop3
