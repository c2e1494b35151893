// The dot-terminated blocks of the receive buffer, as multi-line POP3 replies arrive in pieces.
#include "transport/channel/receive_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orv::channel {
namespace {

// One scenario: the pieces are appended in order, `block` is std::nullopt when no complete end
// line has arrived by the last piece, and `rest` is what takeAll returns once the loop stops.
struct BlockCase {
    const char* name;
    std::vector<std::string> pieces;   // appended one after the other
    std::optional<std::string> block;  // taken after the last piece
    std::string rest;                  // what stays buffered behind the block
};

// The blocks come back with their stuffed lines still doubled ("..x" stays "..x"). A line that
// only starts with a dot, such as "a." or ".\rx", never ends a block.
TEST(ReceiveBufferTest, TakesDotBlocksWhateverPiecesTheyArriveIn) {
    const std::vector<BlockCase> cases = {
        {"empty body", {".\r\n"}, "", ""},
        {"empty body split", {".", "\r", "\n"}, "", ""},
        {"one line", {"a\r\n.\r\n"}, "a\r\n", ""},
        {"end line split over two appends", {"a\r\nb\r\n.", "\r\n"}, "a\r\nb\r\n", ""},
        {"end line split at its line feed", {"a\r\n", ".\r", "\n"}, "a\r\n", ""},
        {"stuffed lines inside", {"..\r\n..x\r\n.\r\n"}, "..\r\n..x\r\n", ""},
        {"dot inside a line", {"a.\r\n b\r\n.\r\n"}, "a.\r\n b\r\n", ""},
        {"pipelined reply after the block", {"a\r\n.\r\n+OK 2\r\nb"}, "a\r\n", "+OK 2\r\nb"},
        {"no end line yet", {"a\r\n..\r\n"}, std::nullopt, "a\r\n..\r\n"},
        {"a line beginning with the end", {"a\r\n.\rx\r\n"}, std::nullopt, "a\r\n.\rx\r\n"},
        // Lines may end in a bare LF, the end line too.
        {"bare line feeds", {"a\n.\n"}, "a\n", ""},
        {"empty body, bare line feed", {".\n+OK"}, "", "+OK"},
        {"bare end after CR LF lines", {"a\r\n..\n", ".", "\n-ERR"}, "a\r\n..\n", "-ERR"},
    };
    // Each case gets a fresh buffer so no bytes carry over from the case before.
    for (const BlockCase& c : cases) {
        ReceiveBuffer buffer;
        std::optional<std::string> block;
        for (const std::string& piece : c.pieces) {
            buffer.append(piece);
            // A take is tried after every piece, so an end line recognised before it is complete
            // would show up as a shorter block. The loop stops at the first block, which always
            // comes with the last piece here.
            block = buffer.takeDotBlock();
            if (block) break;
        }
        EXPECT_EQ(block, c.block) << c.name;
        // In the std::nullopt cases `rest` equals everything appended, which shows that a failed
        // take consumes nothing.
        EXPECT_EQ(buffer.takeAll(), c.rest) << c.name;
    }
}

// takeLine returns the line without its CR LF, and takeDotBlock resumes right after it. So
// "+OK\r\n.\r\n" gives "+OK" and then an empty block.
TEST(ReceiveBufferTest, LinesAndBlocksFollowEachOther) {
    ReceiveBuffer buffer;
    buffer.append("+OK 12 octets\r\nline\r\n.\r\n+OK\r\n.\r\n-ERR no such message\r\n");
    EXPECT_EQ(buffer.takeLine(), "+OK 12 octets");
    EXPECT_EQ(buffer.takeDotBlock(), "line\r\n");
    EXPECT_EQ(buffer.takeLine(), "+OK");
    EXPECT_EQ(buffer.takeDotBlock(), "");
    EXPECT_EQ(buffer.takeLine(), "-ERR no such message");
    EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace orv::channel
