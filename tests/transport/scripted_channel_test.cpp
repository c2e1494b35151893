// The in-memory channel playing a scripted conversation, as the session tests use it.
#include "support/scripted_channel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/helpers.h"

namespace orv::test {
namespace {

using channel::CancelToken;
using channel::LineChannel;

// The rows are played in order. Server rows answer waits, Client rows check sendLine, and a
// StartTls row lets startTls return "" and turns secure() on. After the last row, the next wait
// gets kNoLine and the channel reports the close, naming the host given to connect.
TEST(ScriptedChannelTest, PlaysTheConversationAndClosesAtItsEnd) {
    CancelToken cancel;
    ScriptedChannel script(cancel, {
                                       {Turn::Server, "+OK ready"},
                                       {Turn::Client, "STLS"},
                                       {Turn::Server, "+OK Begin TLS negotiation"},
                                       {Turn::StartTls, ""},
                                       {Turn::Client, "USER bob"},
                                       {Turn::Server, "+OK"},
                                       {Turn::Client, "QUIT"},
                                       {Turn::Server, "+OK bye"},
                                   });
    // The script is driven through the LineChannel interface, the same calls a session makes.
    LineChannel& channel = script;
    ASSERT_EQ(channel.connect("pop.test", 110), "");
    EXPECT_EQ(channel.optWaitLine(), "+OK ready");
    channel.sendLine("STLS");
    EXPECT_EQ(channel.optWaitLine(), "+OK Begin TLS negotiation");
    // secure() stays false until the StartTls row has been played.
    EXPECT_FALSE(channel.secure());
    ASSERT_EQ(channel.startTls(), "");
    EXPECT_TRUE(channel.secure());
    channel.sendLine("USER bob");
    EXPECT_EQ(channel.optWaitLine(), "+OK");
    channel.sendLine("QUIT");
    EXPECT_EQ(channel.optWaitLine(), "+OK bye");

    // The script has run out, so the server side closes instead of blocking.
    EXPECT_EQ(channel.optWaitLine(), kNoLine);
    EXPECT_FALSE(channel.connected());
    EXPECT_EQ(channel.endText(), "The server pop.test closed the connection");
    EXPECT_FALSE(cancel.requested());
    // An empty unplayed() means every row was used, and sentLines keeps the client lines in the
    // order they were sent.
    EXPECT_EQ(script.unplayed(), "");
    EXPECT_EQ(script.sentLines, (std::vector<std::string>{"STLS", "USER bob", "QUIT"}));
}

// When the client waits and the next row is Cancel, optWaitLine returns kNoLine and requests the
// token. The connection stays open, so the QUIT row after it is still checked.
TEST(ScriptedChannelTest, ACancelRowCancelsTheRunWhileTheClientWaits) {
    CancelToken cancel;
    ScriptedChannel script(cancel, {
                                       {Turn::Server, "+OK ready"},
                                       {Turn::Client, "RETR 1"},
                                       {Turn::Cancel, ""},
                                       {Turn::Client, "QUIT"},
                                   });
    LineChannel& channel = script;
    ASSERT_EQ(channel.connect("pop.test", 110), "");
    EXPECT_EQ(channel.optWaitLine(), "+OK ready");
    channel.sendLine("RETR 1");
    EXPECT_EQ(channel.optWaitLine(), kNoLine);
    EXPECT_TRUE(cancel.requested());
    EXPECT_TRUE(channel.connected());
    channel.sendLine("QUIT");
    EXPECT_EQ(script.unplayed(), "");
}

// Row numbers count from 1, so row 2 is "USER bob". Any deviation there (another line, a wait, a
// TLS start) gives a non-fatal failure naming the row, what the client did and what the row
// expects.
TEST(ScriptedChannelTest, AClientThatLeavesTheScriptFailsNamingTheRow) {
    struct Case {
        // A plain function pointer, so the captureless lambdas below convert to it.
        void (*client)(LineChannel&);
        std::string failure;
    };
    const Case cases[] = {
        {[](LineChannel& channel) { channel.sendLine("USER bobby"); },
         "Script row 2: the client sent \"USER bobby\", the script expects the client to send "
         "\"USER bob\""},
        {[](LineChannel& channel) { channel.optWaitLine(); },
         "Script row 2: the client waits for the server, the script expects the client to send "
         "\"USER bob\""},
        {[](LineChannel& channel) { channel.startTls(); },
         "Script row 2: the client started TLS, the script expects the client to send "
         "\"USER bob\""},
    };
    for (const Case& c : cases) {
        // The trace names the case by its index: a trace holding the expected text would be
        // part of every failure message and let any failure match.
        SCOPED_TRACE(&c - cases);
        CancelToken cancel;
        ScriptedChannel script(cancel, {
                                           {Turn::Server, "+OK ready"},
                                           {Turn::Client, "USER bob"},
                                           {Turn::Server, "+OK"},
                                       });
        LineChannel& channel = script;
        ASSERT_EQ(channel.connect("pop.test", 110), "");
        ASSERT_EQ(channel.optWaitLine(), "+OK ready");
        // This passes only if exactly one non-fatal failure is raised and its message contains
        // c.failure.
        EXPECT_NONFATAL_FAILURE(c.client(channel), c.failure);
        EXPECT_FALSE(channel.connected()) << "the server ends a conversation that went wrong";
        EXPECT_EQ(channel.optWaitLine(), kNoLine);
        // The row the client missed still counts as unplayed, and unplayed() reports it with what
        // it expects.
        EXPECT_EQ(script.unplayed(),
                  "Script row 2: not played; the script expects the client to send \"USER bob\"");
    }
}

}  // namespace
}  // namespace orv::test
