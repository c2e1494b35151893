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
        // A message cut off in transfer: the end of the body closes the last part.
        {"--b\r\nopen to the end", "b", {"open to the end"}},
        {"--b\r\none\r\n--b\r\ncut off\r\n", "b", {"one", "cut off\r\n"}},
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

TEST(ParameterValue, PlainQuotedAndTheExtendedFormsWithCharsetAndContinuations) {
    struct Case {
        std::string params, name, value;
    };
    const Case cases[] = {
        {"attachment; filename=report.pdf; size=12", "filename", "report.pdf"},
        {"text/plain; CHARSET=\"utf-8\"", "charset", "utf-8"},
        {"x; name=\"a \\\"quoted\\\" ; name\"; other=1", "name", "a \"quoted\" ; name"},
        {"attachment; filename*=UTF-8''%E2%82%AC%20rates.pdf", "filename", "€ rates.pdf"},
        {"attachment; filename*=iso-8859-1'de'Gr%FC%DFe.txt", "FILENAME", "Grüße.txt"},
        {"attachment; filename*0*=KOI8-R''%F0%D2%C9; filename*1*=%D7%C5%D4; filename*2=.doc",
         "filename", "Привет.doc"},
        // Continuations are joined by number, not by their order in the header.
        {"a; name*1=\"two\"; name*0=\"one-\"", "name", "one-two"},
        // The extended form wins over the plain fallback beside it.
        {"a; filename=\"fallback.pdf\"; filename*=utf-8''%C3%A9t%C3%A9.pdf", "filename", "été.pdf"},
        // A split UTF-8 character is joined before decoding; a stray "%" stays.
        {"a; name*0*=utf-8''%E6%97; name*1*=%A5 100%", "name", "日 100%"},
        {"a; filename=x.pdf", "name", ""},
        {"a; name*x=bad", "name", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParameterValue(c.params, c.name), c.value) << c.params;
    EXPECT_TRUE(HasExtendedParameter("a; filename*0=\"x\"", "filename"));
    EXPECT_FALSE(HasExtendedParameter("a; filename=\"x*\"", "filename"));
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
