#include "message/message_place.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Digests are kept in id files across versions, so their values are fixed.
TEST(MessagePlace, DigestsKeepTheirValuesAndTheEarlierKindStillMatches) {
    EXPECT_EQ(SourceDigest(""), 0x2D06800538D394C2ULL);
    const std::string source = "a";
    EXPECT_TRUE(HasDigest(source, SourceDigest(source)));
    EXPECT_TRUE(HasDigest(source, 0xAF63DC4C8601EC8CULL));  // FNV-1a of earlier versions
    EXPECT_FALSE(HasDigest(source, SourceDigest("b")));
    EXPECT_FALSE(HasDigest("b", 0xAF63DC4C8601EC8CULL));
}

}  // namespace
}  // namespace orv
