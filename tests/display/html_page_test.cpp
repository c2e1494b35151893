/*
 * Checks how an HTML message becomes the page that is shown. PrepareHTMLPage recolours the page
 * into the theme, declares UTF-8, sets the title, turns scripts into comments, moves background
 * sound and puts a table of header lines before the body. It returns page, the full page with that
 * table, and currentHTML, the message's own HTML with the charset declaration but without the
 * table. The remaining tests cover helpers used along the way: charset detection, linking and
 * escaping header values, font sizes, writing the page to a temporary file and pointing cid:
 * references at extracted files.
 */
#include "display/html_page.h"

#include <gtest/gtest.h>

#include "display/html_charset.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Header name and value pairs for the header table; the From value holds an address in angle
// brackets.
const Headers kHeaders{{"Subject", "Hello"}, {"From", "Anna Berg <anna@example.org>"}};

// Cuts out the opening body tag with all its attributes, so a test can compare the tag as a whole.
std::string BodyTagOf(const std::string& page) {
    const std::size_t at = page.find("<body");
    return page.substr(at, page.find('>', at) + 1 - at);
}

TEST(HTMLPage, BlackOnWhiteIsRecolouredIntoTheTheme) {
    DisplaySettings settings;
    const auto page = PrepareHTMLPage(
        "<html><head></head><body><font color=\"#000000\">x</font> #000000</body></html>", "S",
        kHeaders, settings);
    // A font colour equal to the theme's background is rewritten to the theme's text colour, while
    // the same string in the text stays.
    EXPECT_EQ(BodyTagOf(page.page),
              "<body bgcolor=#000000 text=#9F98FF vlink=#F6D876 link=#F6D876>");
    EXPECT_NE(page.page.find("<font color=\"#9F98FF\">x</font> #000000"), std::string::npos);
    // The header table takes the theme's background as both its fill and its border colour.
    EXPECT_NE(page.page.find("<table cellpadding=0 bgcolor=\"#000000\" border=5 "
                             "bordercolor=\"#000000\" cellspacing=0>"),
              std::string::npos);
}

TEST(HTMLPage, OwnColoursAreKeptUnlessOverwritten) {
    DisplaySettings settings;
    settings.msgHeaderColor = 0xFF0000;  // "#0000FF", the page's own background
    const std::string html = "<html><body bgcolor=\"#0000FF\" text=#ffffff>x</body></html>";
    auto page = PrepareHTMLPage(html, "S", kHeaders, settings);
    // A page with its own colours keeps its body tag unchanged, and the header table follows the
    // page's background, written in lower case.
    EXPECT_EQ(BodyTagOf(page.page), "<body bgcolor=\"#0000FF\" text=#ffffff>");
    EXPECT_NE(page.page.find("bgcolor=\"#0000ff\" border=5"), std::string::npos);
    // The header names take the page's text colour instead of the theme's.
    EXPECT_NE(page.page.find("color=#ffffff>Subject:"), std::string::npos);

    // overwriteHTMLColors forces the theme's body attributes even onto a page with colours of its
    // own.
    settings.overwriteHTMLColors = true;
    page = PrepareHTMLPage(html, "S", kHeaders, settings);
    EXPECT_EQ(BodyTagOf(page.page),
              "<body bgcolor=#000000 text=#9F98FF vlink=#F6D876 link=#F6D876>");
}

TEST(HTMLPage, DarkBackgroundWithoutTextColourGetsTheThemesText) {
    DisplaySettings settings;
    EXPECT_EQ(
        BodyTagOf(PrepareHTMLPage("<body bgcolor=\"#000000\">x</body>", "S", {}, settings).page),
        "<body bgcolor=#000000 text=#9F98FF vlink=#F6D876 link=#F6D876>");
    // Only a quoted #000000 background gets the full theme set with link colours; a named or short
    // dark colour gets just the theme's text colour added.
    EXPECT_EQ(BodyTagOf(PrepareHTMLPage("<body bgcolor=black>x</body>", "S", {}, settings).page),
              "<body bgcolor=black text=#9F98FF>");
    EXPECT_EQ(BodyTagOf(PrepareHTMLPage("<body bgcolor=#203>x</body>", "S", {}, settings).page),
              "<body bgcolor=#203 text=#9F98FF>");
    // A light page keeps the browser's black; a colour the page names is its own.
    EXPECT_EQ(BodyTagOf(PrepareHTMLPage("<body bgcolor=#ffffcc>x</body>", "S", {}, settings).page),
              "<body bgcolor=#ffffcc>");
    EXPECT_EQ(
        BodyTagOf(
            PrepareHTMLPage("<body bgcolor=#000080 text=#ffff00>x</body>", "S", {}, settings).page),
        "<body bgcolor=#000080 text=#ffff00>");
}

TEST(HTMLPage, DeclaresUtf8InPlaceOfThePagesOwnCharset) {
    DisplaySettings settings;
    const auto page = PrepareHTMLPage(
        "<!DOCTYPE html><html lang=de><head>\r\n<META http-equiv=\"Content-Type\" "
        "content=\"text/html; charset=iso-8859-1\">\r\n<meta charset='windows-1252'/>"
        "<meta name=author content=Anna></head><body>Grüße</body></html>",
        "S", {}, settings);
    // Both the http-equiv and the meta charset declarations are removed and one UTF-8 declaration
    // is put first in the head; other meta tags stay.
    EXPECT_EQ(page.page.rfind("<!DOCTYPE html><html lang=de><head><meta charset=\"utf-8\">", 0), 0u)
        << page.page;
    EXPECT_EQ(page.page.find("8859"), std::string::npos);
    EXPECT_EQ(page.page.find("1252"), std::string::npos);
    EXPECT_NE(page.page.find("<meta name=author content=Anna>"), std::string::npos);
    EXPECT_NE(page.currentHTML.find("<meta charset=\"utf-8\">"), std::string::npos);
    // A <header> element is no head.
    const auto noHead = PrepareHTMLPage("<header>Top</header>", "S", {}, settings);
    EXPECT_EQ(noHead.page.find("<header><meta"), std::string::npos) << noHead.page;
}

TEST(DeclaredHTMLCharset, MetaCharsetOrContentTypeBeforeTheBody) {
    struct Case {
        std::string html, charset;
    };
    // Only a declaration before the body counts, either meta charset or a content type with a
    // charset; spaces around the equals sign are skipped, the value keeps its case, and a metadata
    // tag is no meta.
    const Case cases[] = {
        {"<html><head><meta charset=\"Shift_JIS\"></head>", "Shift_JIS"},
        {"<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset = koi8-r'>", "koi8-r"},
        {"<meta name=x content=y><meta charset=utf-8>", "utf-8"},
        {"<meta name=description content=\"no charset here\">", ""},
        {"<body><meta charset=big5>", ""},
        {"<metadata charset=x>", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DeclaredHTMLCharset(c.html), c.charset) << c.html;
}

TEST(HTMLPage, BackgroundPictureKeepsColoursOrIsRemoved) {
    DisplaySettings settings;
    const std::string html = "<body background=\"sky.jpg\" bgcolor=#ffffff>x</body>";
    EXPECT_EQ(BodyTagOf(PrepareHTMLPage(html, "S", {}, settings).page),
              "<body background=\"sky.jpg\" bgcolor=#ffffff>");
    // dontShowBG removes the picture together with the page's background colour, so the full theme
    // set replaces the tag.
    settings.dontShowBG = true;
    EXPECT_EQ(BodyTagOf(PrepareHTMLPage(html, "S", {}, settings).page),
              "<body bgcolor=#000000 text=#9F98FF vlink=#F6D876 link=#F6D876>");
}

TEST(HTMLPage, PageWithoutHeadOrBodyGetsBoth) {
    DisplaySettings settings;
    settings.noHTMLScrollbar = true;
    // A page without head and body gets both, and the subject is escaped before it goes into the
    // title.
    const auto page = PrepareHTMLPage("<b>bold</b>", "Hi <there>", {}, settings);
    EXPECT_EQ(
        page.page.rfind(
            "<html><head><meta charset=\"utf-8\"><title>Hi &lt;there&gt;</title>\r\n</head>", 0),
        0u)
        << page.page;
    // In page, the message follows the header table after a basefont tag in the message font;
    // currentHTML has no table at all.
    EXPECT_NE(
        page.page.find("</table><p>\r\n<basefont face=\"Liberation Mono\" size=2><b>bold</b>"),
        std::string::npos);
    EXPECT_EQ(page.currentHTML.find("<table"), std::string::npos);
    EXPECT_NE(page.currentHTML.find("<b>bold</b>"), std::string::npos);
}

TEST(HTMLPage, TitleReplacedAndScrollbarStyleAdded) {
    DisplaySettings settings;
    const auto page = PrepareHTMLPage("<html><head><title>old</title></head><body>x</body></html>",
                                      "New", {}, settings);
    // The page's own title gives way to the subject, and by default a scrollbar style is added
    // between head and body.
    EXPECT_NE(page.page.find("<head><meta charset=\"utf-8\"><title>New</title>\r\n</head>\r\n"
                             "<style type=\"text/css\">"
                             "<!--\r\nbody {scrollbar-base-color:#CE6363; "
                             "scrollbar-track-color:#9C9CFF; }\r\n--></style><body"),
              std::string::npos)
        << page.page;
    EXPECT_EQ(page.page.find("old"), std::string::npos);
}

TEST(HTMLPage, ScriptsBecomeComments) {
    DisplaySettings settings;
    const std::string html = "<body><SCRIPT>alert(1)</Script>x</body>";
    auto page = PrepareHTMLPage(html, "S", {}, settings);
    // By default, scripts are wrapped in a comment with marker words, whatever the case of the
    // tag; with noHTMLScripts off they stay as written.
    EXPECT_NE(page.page.find("<!-- [OrvMailDeactivateScript]>alert(1)"
                             "[/OrvMailDeactivateScript] //-->x"),
              std::string::npos);
    settings.noHTMLScripts = false;
    page = PrepareHTMLPage(html, "S", {}, settings);
    EXPECT_NE(page.page.find("<SCRIPT>alert(1)</Script>"), std::string::npos);
}

// Nothing inside a deactivated script can end its comment early and become markup; a stray
// end tag is replaced as well, and a script without its end stays hidden to the page's end.
TEST(HTMLPage, DeactivatedScriptsCannotEndTheirComment) {
    const DisplaySettings settings;
    const auto page = PrepareHTMLPage(
        "<body><script>s = \"--><img src=a>\"; t = '---!><img src=b>';</script>x"
        "</script>y<script>u = '-->",
        "S", {}, settings);
    const std::size_t comment = page.page.find("<!-- [OrvMailDeactivateScript]");
    ASSERT_NE(comment, std::string::npos);
    // A space goes between each pair of dashes, so "-->" becomes "- ->" and "---!>" becomes "- -
    // -!>"; the last script, which has no end tag, gets no closing marker.
    EXPECT_EQ(page.page.substr(comment),
              "<!-- [OrvMailDeactivateScript]>s = \"- -><img src=a>\"; t = '- - -!><img src=b>';"
              "[/OrvMailDeactivateScript] //-->x[/OrvMailDeactivateScript] //-->y"
              "<!-- [OrvMailDeactivateScript]>u = '- ->");
}

TEST(HTMLPage, BackgroundSoundMovesIntoHeadAndEmbed) {
    DisplaySettings settings;
    const auto page =
        PrepareHTMLPage("<html><head></head><body><bgsound src=\"a.wav\" loop=1>text</body></html>",
                        "S", {}, settings);
    // The bgsound tag is copied into the head and also becomes a hidden embed of zero size right
    // before the header table.
    EXPECT_NE(page.page.find("<bgsound src=\"a.wav\" loop=1></head>"), std::string::npos);
    EXPECT_NE(page.page.find("<embed src=\"a.wav\" loop=1 hidden=true height=0 width=0><table"),
              std::string::npos)
        << page.page;
}

TEST(HTMLPage, HeaderTableRows) {
    DisplaySettings settings;
    settings.htmlHeadersTrans = true;
    settings.msgFontSize = 14;
    // With htmlHeadersTrans the table has no colour attributes; 14 points becomes size 4, between
    // the 13 and 16 entries of the font size table.
    const auto page = PrepareHTMLPage("<body>x</body>", "S", kHeaders, settings);
    const std::string cell = "   <td><font face=\"Liberation Mono\" size=4 color=#FF0000>";
    // Each header name is followed by three non-breaking spaces, and name and value sit in cells
    // of their own.
    EXPECT_NE(page.page.find("<table cellpadding=0 cellspacing=3>\r\n  <tr valign=top>\r\n" + cell +
                             "Subject:&nbsp;&nbsp;&nbsp;</font></td>\r\n" + cell +
                             "Hello</font></td>\r\n </tr>\r\n"),
              std::string::npos)
        << page.page;
}

TEST(HTMLHeaders, MailAddressesBecomeLinks) {
    // Only the address inside the angle brackets becomes a mailto link; the brackets themselves
    // are escaped.
    EXPECT_EQ(HTMLHeaders("Anna Berg <anna@example.org>"),
              "Anna Berg &lt;<a href=\"mailto:anna@example.org\">anna@example.org</a>&gt;");
    // A trailing comma stays part of the link, and the tab after it shows as a space inside the
    // link text.
    EXPECT_EQ(HTMLHeaders("ben@example.net,\tx"),
              "<a href=\"mailto:ben@example.net,\">ben@example.net, </a>x");
    // HTMLCheck escapes angle brackets and double quotes but leaves an ampersand as it is.
    EXPECT_EQ(HTMLCheck("a<b>\"&"), "a&lt;b&gt;&quot;&");
}

TEST(HTMLPage, FontSizeTable) {
    // Point sizes map to HTML sizes 1 to 7 in steps: up to 9 gives 1, 10 and 11 give 2, and 31 or
    // more give 7.
    const std::pair<double, int> sizes[] = {{0, 1},  {9, 1},  {10, 2}, {11, 2}, {13, 3},
                                            {16, 4}, {22, 5}, {30, 6}, {31, 7}, {500, 7}};
    for (const auto& [points, size] : sizes) EXPECT_EQ(HTMLFontSize(points), size) << points;
}

TEST(HTMLPage, WrittenToATemporaryFile) {
    test::TempHome home;
    const std::string path = WriteHTMLPage("<html>x</html>");
    // The page is written into the data folder under the ~OV_ prefix with the .html ending.
    EXPECT_EQ(path.rfind(home.path() + "~OV_", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 5), ".html");
    EXPECT_EQ(test::TempHome::ReadFile(path), "<html>x</html>");
}

TEST(PointCidReferences, ReplacesKnownIdsQuotedOrBare) {
    // The replacement values carry their own quotes, so a quoted reference loses its quotes and a
    // bare one gains them.
    const CidReferences references{{"logo@x", "\"/d/~OV_1.gif\""}, {"a", "\"/d/a.png\""}};
    struct Case {
        std::string html, expected;
    };
    // cid: and the id match in any letter case; an id must end where the reference ends, so ab or
    // a.b is not taken for a.
    const Case cases[] = {
        {"<img src=\"cid:logo@x\">", "<img src=\"/d/~OV_1.gif\">"},
        {"<img src=CID:Logo@X>", "<img src=\"/d/~OV_1.gif\">"},
        {"url(cid:logo@x)", "url(\"/d/~OV_1.gif\")"},
        {"cid:unknown cid:a", "cid:unknown \"/d/a.png\""},
        {"\"cid:a\"\"cid:a\"", "\"/d/a.png\"\"/d/a.png\""},
        {"\"cid:a\"cid:a\"", "\"/d/a.png\"\"/d/a.png\"\""},
        {"\"cid:ab\" cid:a.b", "\"cid:ab\" cid:a.b"},  // ids that only begin like a known one
        {"x\"cid:a", "x\"\"/d/a.png\""},               // a quote without a partner stays
        {"cid:cid:a", "cid:\"/d/a.png\""},
        {"text cid:", "text cid:"},
    };
    for (const auto& c : cases) EXPECT_EQ(PointCidReferences(c.html, references), c.expected);
}

TEST(PointCidReferences, OverlongIdsAreNotLookedFor) {
    // An id one character longer than kMaxContentIDLength stays a cid: reference even though the
    // table holds it.
    const std::string id(kMaxContentIDLength + 1, 'i');
    const CidReferences references{{id, "\"/d/long.gif\""}};
    EXPECT_EQ(PointCidReferences("<img src=\"cid:" + id + "\">", references),
              "<img src=\"cid:" + id + "\">");
}

}  // namespace
}  // namespace orv
