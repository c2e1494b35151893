/*
 * Checks that MessageListKey and MessageNumberOfKey turn message numbers into list keys and back.
 */
#include "store/message_list_item.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(MessageListKeyTest, KeysNameMessageNumbersBothWays) {
    EXPECT_EQ(MessageListKey(2), "Message2");
    EXPECT_EQ(MessageNumberOfKey(MessageListKey(32767)), 32767);
    // An empty key, zero, a sign, wrong case, trailing text and too-large numbers all read as 0.
    for (const char* notAKey : {"", "Message", "Message-3", "Message0", "Message3x", "message3",
                                "Msg3", "Message99999999999"})
        EXPECT_EQ(MessageNumberOfKey(notAKey), 0) << notAKey;
}

}  // namespace
}  // namespace orv
