// The command lines and the reply parsers of the POP3 session, with replies as real servers
// send them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transport/pop3/pop3_commands.h"
#include "transport/pop3/pop3_replies.h"

namespace orv::pop3 {
namespace {

// TOP n 0 asks for the headers and no body lines. NumberText includes the single blank that
// separates the number from the command.
TEST(Pop3CommandsTest, NumbersFollowTheCommandAfterOneBlank) {
    EXPECT_EQ(RetrCommand(7), "RETR 7");
    EXPECT_EQ(DeleCommand(123), "DELE 123");
    EXPECT_EQ(TopCommand(2), "TOP 2 0");
    EXPECT_EQ(UserCommand("bob@example.com"), "USER bob@example.com");
    EXPECT_EQ(PassCommand("se cret"), "PASS se cret");
    EXPECT_EQ(NumberText(0), " 0");
}

// The status word is matched without regard to case. "+O" is too short to count, and an empty
// reply is neither positive nor an error.
TEST(Pop3RepliesTest, StatusLines) {
    EXPECT_TRUE(IsPositive("+OK Dovecot (Debian) ready."));
    EXPECT_TRUE(IsPositive("+ok"));
    EXPECT_FALSE(IsPositive("-ERR [AUTH] Authentication failed."));
    EXPECT_FALSE(IsPositive("+O"));
    EXPECT_FALSE(IsPositive(""));
    EXPECT_TRUE(IsError("-err mailbox locked"));
    EXPECT_FALSE(IsError("+OK"));
}

// Missing fields read as 0 and text after the size is ignored. For example, "+OK 3" gives 3
// messages and 0 bytes.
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

// Messages are numbered from 1, so "0 12" is rejected. The field is returned raw ("-5" included)
// with a trailing blank dropped, and judging its value is left to ParseListedSize. An empty field
// ("7 ") is rejected.
TEST(Pop3RepliesTest, ListingLinesGiveTheFieldAfterTheBlankWhateverTheNumberWidth) {
    struct Case {
        const char* line;
        long number;  // 0: no listing line
        const char* field;
    };
    for (const Case& c : std::vector<Case>{{"1 120", 1, "120"},
                                           {"1234 77 ", 1234, "77"},
                                           {"2 QhdPYR:00WBw1Ph7x7", 2, "QhdPYR:00WBw1Ph7x7"},
                                           {"3 -5", 3, "-5"},
                                           {"garbage", 0, ""},
                                           {"", 0, ""},
                                           {"0 12", 0, ""},
                                           {"7 ", 0, ""}}) {
        const auto line = ParseListingLine(c.line);
        EXPECT_EQ(line.has_value(), c.number != 0) << c.line;
        if (!line) continue;
        EXPECT_EQ(line->number, c.number) << c.line;
        EXPECT_EQ(line->field, c.field) << c.line;
    }
}

// The upper bound is inclusive: 1000000000000 is accepted and 1000000000001 is not. Signs,
// trailing letters, values too large for the type and the empty string are all invalid.
TEST(Pop3RepliesTest, ListedSizesThatCannotBeRightAreTold) {
    EXPECT_EQ(ParseListedSize("4711").bytes, 4711);
    EXPECT_TRUE(ParseListedSize("0").valid);
    EXPECT_TRUE(ParseListedSize("1000000000000").valid);
    for (const char* wrong : {"-5", "12abc", "1000000000001", "99999999999999999999999", ""})
        EXPECT_FALSE(ParseListedSize(wrong).valid) << wrong;

    // Uids may be up to 70 characters long. A 71-character uid, a tab or an empty uid makes it
    // invalid.
    EXPECT_TRUE(IsValidUid("000000017ee0a1b2"));
    EXPECT_TRUE(IsValidUid(std::string(70, 'u')));
    for (const std::string& wrong : {std::string(71, 'u'), std::string("a\tb"), std::string()})
        EXPECT_FALSE(IsValidUid(wrong)) << wrong;
}

// Each capability is its own line. PIPELINING as an argument of SASL does not count, and lowercase
// "user" is accepted without adding any flag tested here.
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

// The block is unstuffed in place with the terminator already gone. So a stuffed ".\r\n" line
// becomes an empty line, the block's first character counts as a line start, and bare LF ends a
// line too.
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
