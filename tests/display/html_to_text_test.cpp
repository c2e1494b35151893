/*
 * Checks the display layer's text helpers one by one: HTML2Text turns markup into CRLF text,
 * HTMLEncode escapes plain text and wraps the links it finds, GetLinkPos and FindLinkMarks locate
 * link words, the colour functions convert in both directions, ClickedLink maps a link to an
 * action, and MarkLinks splits display runs around links. Most tests are tables of input and
 * expected output checked in one loop, so a new row is enough to add a case. The tests share no
 * state and can run in any order.
 */
#include "display/html_to_text.h"

#include <gtest/gtest.h>

#include <utility>

#include "display/html_colors.h"
#include "display/html_encode.h"
#include "display/link_marks.h"

namespace orv {
namespace {

// One input and its exact expected output, compared byte for byte, so every line end in the
// expectation must be written as CRLF.
struct Case {
    std::string html;
    std::string text;
};

TEST(HTML2Text, TagsAndWhitespace) {
    // The rows fix these rules: a paragraph gives a blank line; div and br give one break;
    // whitespace runs collapse to one space outside pre; text after the body is dropped; list
    // items after the first get a three-space indent; hr becomes 70 dashes; and in "a < b" only
    // the "<" goes, so both spaces stay.
    const Case cases[] = {
        {"<p>one</p><p>two</p>", "one\r\n\r\ntwo"},
        {"<html><head><title>t</title></head><BODY bgcolor=x>a   b\r\nc</body>gone", "a b c"},
        {"a<br>b<br/>c<BR />d", "a\r\nb\r\nc\r\nd"},
        {"<div>a</div><div>b</div>", "a\r\nb"},
        {"<ul><li>x<li>y</ul>", "- x\r\n   - y"},
        {"a<hr>b", "a\r\n" + std::string(70, '-') + "\r\nb"},
        {"a<sigboundary>b", "a\r\n-- \r\nb"},
        {"a<script>var x = '<p>';</script>b", "ab"},
        {"<pre>  keep\r\n   this</pre>", "keep\r\n   this"},
        {"a < b", "a  b"},
        {"<unknown attr=1>x</unknown>", "x"},
        // Style sheets and titles inside the body are no text; without an end tag the rest is.
        {"a<STYLE type=\"text/css\">p { color: red; }</style>b", "ab"},
        {"<style>\r\n.x {}\r\n</style><title>T</title>text", "text"},
        {"a<style>b", "ab"},
        {"a<<<<b", "ab"},
    };
    // The input is streamed after a failed check so the message names the failing row.
    for (const auto& c : cases) EXPECT_EQ(HTML2Text(c.html), c.text) << c.html;
}

TEST(HTML2Text, Links) {
    // The target is appended in brackets only when it differs from the link text, and for mailto
    // the prefix is stripped before comparing, so an address shown as its own text gets no
    // bracket.
    const Case cases[] = {
        {"<a href=\"http://example.org\">http://example.org</a>", "http://example.org"},
        {"<a href=\"http://example.org\">example.org</a>", "example.org"},
        {"<a href='https://example.org/x'>our site</a>", "our site [https://example.org/x]"},
        {"<a href=\"mailto:ann@example.org\">ann@example.org</a>", "ann@example.org"},
        {"<a href=\"mailto:ann@example.org\">write to Ann</a>", "write to Ann [ann@example.org]"},
        {"<a name=top>anchor</a>", "anchor"},
    };
    for (const auto& c : cases) EXPECT_EQ(HTML2Text(c.html), c.text) << c.html;
}

TEST(HTML2Text, Images) {
    // Each image is tested once with alt text and once with only a quoted-less SRC in capitals.
    const std::string html = "x<img src=\"a.gif\" alt=\"Logo\">y<IMG SRC=b.png>z";
    // "%imgalt" takes the alt text, or "Image " plus the source when alt is missing, and each
    // image also gets a space on either side.
    EXPECT_EQ(HTML2Text(html, "[%imgalt]"), "x [Logo] y [Image b.png] z");
    EXPECT_EQ(HTML2Text(html, "%imgsrc"), "x a.gif y b.png z");
    // With no pattern the images vanish and no spaces are added.
    EXPECT_EQ(HTML2Text(html), "xyz");
}

TEST(HTML2Text, Entities) {
    // Only a fixed set of named entities is decoded, lowercase only; others, numeric references
    // and a bare ampersand stay literal, nbsp becomes a plain space and non-ASCII text passes
    // through unchanged.
    const Case cases[] = {
        {"&auml;&Auml;&plusmn;&szlig;&yuml;&iexcl;", "äÄ±ßÿ¡"},
        {"日本語 &amp; Ελληνικά", "日本語 & Ελληνικά"},
        {"&amp;&quot;&lt;&gt;a&nbsp;b&brvbar;", "&\"<>a b|"},
        {"&euro; &shy; &AMP;", "&euro; &shy; &AMP;"},
        {"&#233;", "&#233;"},
        {"fish & chips; more", "fish & chips; more"},
        {"AT&T", "AT&T"},
    };
    for (const auto& c : cases) EXPECT_EQ(HTML2Text(c.html), c.text) << c.html;
}

TEST(HTML2Text, BlockquoteQuotesEachLine) {
    // The first quoted line joins the text before it and the last one runs into the text after the
    // end tag; only the later lines get "> ".
    EXPECT_EQ(HTML2Text("Ann wrote:<blockquote>one<br>two<br>three</blockquote>after"),
              "Ann wrote:one\r\n> two\r\n> threeafter");
    // Paragraph breaks inside the quote come first, so each paragraph starts on a fresh line with
    // its own "> ".
    EXPECT_EQ(HTML2Text("x<blockquote><p>a</p><p>b</p></blockquote><p>c"),
              "x\r\n\r\n> a\r\n\r\n> b\r\n\r\nc");
}

TEST(HTML2Text, UnclosedTagsAreReadInLinearTime) {
    // Each start tag without its end, and each "<" without a ">", would otherwise search the
    // rest of a 2 MB text again.
    std::string html;
    while (html.size() < 2'000'000) html += "<style>x<title>";
    // The loop stops at 133,334 repeats of the 15-character piece (2,000,010 bytes); dividing by
    // 15 gives 133,334, one kept "x" per repeat, because an unclosed style or title leaves the
    // rest as text.
    EXPECT_EQ(HTML2Text(html).size(), html.size() / 15);
    // Two million "<" are all dropped, as "a<<<<b" shows at small size.
    EXPECT_EQ(HTML2Text(std::string(2'000'000, '<') + "end"), "end");
}

TEST(HTMLEncode, EscapesAndLinks) {
    // A tab becomes a space and CRLF becomes br.
    EXPECT_EQ(HTMLEncode("a\t<b> & \"c\"\r\nnext"), "a &lt;b&gt; &amp; &quot;c&quot;<br>next");
    // A bare address gets a mailto href, while www gets no scheme added; the closing "." stays
    // outside the link.
    EXPECT_EQ(HTMLEncode("Mail ann@example.org or see www.example.org."),
              "Mail <a href=\"mailto:ann@example.org\">ann@example.org</a> or see "
              "<a href=\"www.example.org\">www.example.org</a>.");
    // The closing parenthesis is left out of the link, and the ampersand is escaped in both the
    // href and the shown text.
    EXPECT_EQ(HTMLEncode("(http://x.org/a?b=1&c=2)"),
              "(<a href=\"http://x.org/a?b=1&amp;c=2\">http://x.org/a?b=1&amp;c=2</a>)");
    // A quote inside a link cannot close the attribute.
    EXPECT_EQ(HTMLEncode("http://x.org/\"onclick=\"bad"),
              "<a href=\"http://x.org/&quot;onclick=&quot;bad\">"
              "http://x.org/&quot;onclick=&quot;bad</a>");
}

TEST(GetLinkPos, FindsWordsAroundMarkers) {
    // Three link forms, cut off by angle brackets, a comma, CRLF and "!".
    const std::string text = "see <www.a.org>, ann@b.org\r\nhttp://c.org/x! end";
    // search is the cursor GetLinkPos moves forward; start and end receive the half-open span of
    // each word found, and the loop ends when the call returns false.
    std::size_t start = 0, end = 0, search = 0;
    std::vector<std::string> links;
    while (GetLinkPos(text, start, end, search)) links.push_back(text.substr(start, end - start));
    EXPECT_EQ(links, (std::vector<std::string>{"www.a.org", "ann@b.org", "http://c.org/x"}));
    // The cursor is reset because a new text must be read from its start.
    search = 0;
    EXPECT_FALSE(GetLinkPos("no links here", start, end, search));
}

// Colours keep red in the low byte: 255 gives "#FF0000", and 16750751 is 0xFF989F, whose bytes
// read in reverse give "#9F98FF".
TEST(HTMLColors, ConvertBothWays) {
    EXPECT_EQ(HTMLColor(255), "#FF0000");
    EXPECT_EQ(ColorFromHTML("#FF0000"), 255u);
    EXPECT_EQ(HTMLColor(16750751), "#9F98FF");
    // The "#" may be left out and lowercase hex is accepted; a colour name or an empty string
    // gives 0.
    EXPECT_EQ(ColorFromHTML("9f98ff"), 16750751u);
    EXPECT_EQ(HTMLColor(0x12), "#120000");
    EXPECT_EQ(ColorFromHTML("blue"), 0u);
    EXPECT_EQ(ColorFromHTML(""), 0u);
}

TEST(LinkMarks, ProgramRule) {
    const std::string text = "x a@b.c (see http://e.org) WWW.f.net www <g@h.io> a:// ab:// me@x";
    std::vector<std::string> found;
    for (const auto& mark : FindLinkMarks(text))
        found.push_back(text.substr(mark.start, mark.length));
    EXPECT_EQ(found, (std::vector<std::string>{"http://e.org", "WWW.f.net", "g@h.io", "ab://"}));
    // The mailto prefix is matched in any case, and a URL holding "@" in its user part is no mail
    // link.
    EXPECT_TRUE(IsMailLink("MAILTO:x@y.z"));
    EXPECT_TRUE(IsMailLink("x@y.z"));
    EXPECT_FALSE(IsMailLink("http://u@host.org"));
}

TEST(LinkMarks, ClickedLinks) {
    const std::pair<std::string, LinkAction> cases[] = {
        {"This message is also available in HTML",
         {LinkKind::ShowHTML, "This message is also available in HTML"}},
        {"MailTo:ann@example.org", {LinkKind::Mail, "ann@example.org"}},
        {"ann@example.org", {LinkKind::Mail, "ann@example.org"}},
        {"https://example.org/a", {LinkKind::Open, "https://example.org/a"}},
        {"WWW.example.org", {LinkKind::Open, "http://WWW.example.org"}},
        {"file:///etc/passwd", {LinkKind::None, ""}},
        {"smb://host/share", {LinkKind::None, ""}},
    };
    for (const auto& [link, action] : cases) EXPECT_EQ(ClickedLink(link), action) << link;
}

TEST(LinkMarks, MarkLinksSplitsRuns) {
    const std::vector<DisplayRun> runs{{"Hi see www.x.org\r\n", 1}, {"> and a@b.cd.\r\n", 2}};
    // 9 is the colour given to each link piece.
    const auto marked = MarkLinks(runs, 9);
    // Each run that holds one link splits into the text before, the link and the text after, so
    // two runs give six.
    ASSERT_EQ(marked.size(), 6u);
    EXPECT_EQ(marked[0], (DisplayRun{"Hi see ", 1}));
    // The link run takes colour 9 and differs from plain runs only in its trailing flags.
    EXPECT_EQ(marked[1], (DisplayRun{"www.x.org", 9, false, false, true, true}));
    EXPECT_EQ(marked[2], (DisplayRun{"\r\n", 1}));
    EXPECT_EQ(marked[3], (DisplayRun{"> and ", 2}));
    // The closing "." is left out of the address, and the "> " before it keeps the run's own
    // colour.
    EXPECT_EQ(marked[4], (DisplayRun{"a@b.cd", 9, false, false, true, true}));
    EXPECT_EQ(marked[5], (DisplayRun{".\r\n", 2}));
}

}  // namespace
}  // namespace orv
