#include "message/mime_parts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SplitParts, FindsThePartsBetweenTheDelimiters) {
    struct Case {
        std::string body, boundary;
        std::vector<std::string_view> parts;
    };
    const Case cases[] = {
        {"--b\r\none\r\n--b\r\ntwo\r\n--b--\r\n", "b", {"one", "two"}},
        {"preamble\r\n--b\r\none\r\n--b--", "b", {"one"}},
        {"--b\r\nopen to the end", "b", {}},
        {"--b\r\none\r\n--bx\r\nstill one\r\n--b--", "b", {"one\r\n--bx\r\nstill one"}},
        {"--b\r\n\r\n--b\r\n--b--", "b", {"", ""}},  // the last CR LF closes both
        // A repetitive boundary with near matches all through the text.
        {"--aab\r\nx\r\n--aaaab\r\n--aa\r\n--aab--", "aab", {"x\r\n--aaaab\r\n--aa"}},
        {"--b\r\none", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitParts(c.body, c.boundary), c.parts) << c.body;
    }
}

TEST(SplitParts, PartsAreViewsIntoTheBody) {
    const std::string body = "--b\r\nfirst\r\n--b\r\nsecond\r\n--b--";
    const auto parts = SplitParts(body, "b");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].data(), body.data() + 5);
    EXPECT_EQ(parts[1].data(), body.data() + 17);
}

TEST(SplitParts, LongBoundaryWithNearMatchesOnEveryLine) {
    const std::string boundary(50000, 'a');
    std::string body = "--" + boundary + "\r\n";
    // Every line holds the delimiter but for its last character.
    for (int i = 0; i < 40; ++i) body += "\r\n--" + boundary.substr(1) + "b";
    body += "\r\n--" + boundary + "--";
    EXPECT_THAT(SplitParts(body, boundary), ElementsAre(std::string_view(body).substr(
                                                boundary.size() + 4, 40 * (boundary.size() + 4))));
    EXPECT_THAT(SplitParts("no delimiter here", boundary), IsEmpty());
}

TEST(SplitContentType, TypeSubtypeAndParameters) {
    const ContentTypeParts parts = SplitContentType(" Multipart/Mixed ; boundary=\"x y\"");
    EXPECT_EQ(parts.type, "multipart");
    EXPECT_EQ(parts.subtype, "mixed");
    EXPECT_EQ(BoundaryOf(parts.params), "x y");
    EXPECT_EQ(SplitContentType("HTML").subtype, "html");
    EXPECT_EQ(SplitContentType("").type, "text");
    EXPECT_EQ(BoundaryOf("charset=x; boundary = plain; more"), "plain");
}

}  // namespace
}  // namespace orv
