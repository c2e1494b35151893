/*
 * Builds the page the web view shows for an HTML message. PrepareHTMLPage runs its steps in a
 * fixed order: optional script deactivation, title insertion, the UTF-8 declaration, splitting at
 * the body tag, moving a background sound, choosing colours from the body tag and the
 * DisplaySettings, and putting a table of shown headers before the content. It returns the full
 * page and also the same page without the table, which HTMLPageText turns into text.
 * PointCidReferences rewrites "cid:" references using a CidReferences map, and WriteHTMLPage saves
 * a page as a temporary file.
 */
#include "display/html_page.h"

#include <algorithm>

#include "core/helpers.h"
#include "display/display_temp_file.h"
#include "display/html_charset.h"
#include "display/html_colors.h"
#include "display/html_to_text.h"

namespace orv {
namespace {

// These are compared as exact lower-case strings with values from BodyAttribute, which lower-cases
// the tag.
constexpr std::string_view kWhite = "#ffffff";
constexpr std::string_view kBlack = "#000000";

// Result of SplitAtBody; joining the three parts gives the page back, except where a body tag had
// to be made up or closed.
struct PageParts {
    std::string head;     // everything before the body tag
    std::string bodyTag;  // "<body ...>"
    std::string content;  // everything after the body tag
};

constexpr std::string_view kScriptStart = "<script";
constexpr std::string_view kScriptEnd = "</script>";
// Written around each deactivated script: the start marker opens an HTML comment and the end
// marker closes it.
constexpr std::string_view kDeactivatedStart = "<!-- [OrvMailDeactivateScript]";
constexpr std::string_view kDeactivatedEnd = "[/OrvMailDeactivateScript] //-->";

// Script text inside the comment that deactivates it: no "--" remains, so nothing in the
// script (a string holding "-->" or "--!>") can end the comment early and turn the rest of
// the script into markup.
void AppendWithoutCommentEnds(std::string& out, std::string_view script) {
    for (const char c : script) {
        // A blank goes between any two adjacent dashes, counting the last character already in
        // out: "a-->b" becomes "a- ->b".
        if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
        out += c;
    }
}

// Every script turned into a comment: "<script" opens it, "</script>" closes it.
std::string DeactivateScripts(std::string_view html) {
    std::string out;
    out.reserve(html.size() + html.size() / 8);
    std::size_t at = 0;
    while (at < html.size()) {
        // Both searches start at the same point; a "</script>" that comes before any "<script" is
        // replaced on its own by the comment end.
        const std::size_t start = FindNoCase(html, kScriptStart, at);
        const std::size_t strayEnd = FindNoCase(html, kScriptEnd, at);
        if (strayEnd < start) {
            out.append(html.substr(at, strayEnd - at));
            out += kDeactivatedEnd;
            at = strayEnd + kScriptEnd.size();
            continue;
        }
        if (start == std::string_view::npos) break;
        out.append(html.substr(at, start - at));
        out += kDeactivatedStart;
        const std::size_t scriptStart = start + kScriptStart.size();
        // The first "</script>" after the opener ends the script; a "<script" inside it is not
        // looked for.
        const std::size_t end = FindNoCase(html, kScriptEnd, scriptStart);
        AppendWithoutCommentEnds(
            out, html.substr(scriptStart, end == std::string_view::npos ? std::string_view::npos
                                                                        : end - scriptStart));
        // A script with no closing tag runs to the end of the page, which then ends inside the
        // open comment.
        if (end == std::string_view::npos) return out;
        out += kDeactivatedEnd;
        at = end + kScriptEnd.size();
    }
    out.append(html.substr(std::min(at, html.size())));
    return out;
}

// Puts the subject as the page title, making a head where the page has none.
std::string WithTitle(const std::string& html, const std::string& subject) {
    std::string front;
    std::string back;
    // The first of title, head end and body tag that exists decides where the title goes; each
    // branch builds front and back so that the title sits between them.
    const std::size_t title = FindNoCase(html, "<title>");
    const std::size_t headEnd = FindNoCase(html, "</head>");
    const std::size_t body = FindNoCase(html, "<body");
    if (title != std::string::npos) {
        front = html.substr(0, title);
        const std::size_t titleEnd = FindNoCase(html, "</title>", title);
        // An existing title is replaced; 7 and 8 are the lengths of "<title>" and "</title>". An
        // unclosed title loses only its opening tag.
        back = titleEnd == std::string::npos ? html.substr(title + 7) : html.substr(titleEnd + 8);
    } else if (headEnd != std::string::npos) {
        front = html.substr(0, headEnd);
        back = html.substr(headEnd);
    } else if (body != std::string::npos) {
        front = html.substr(0, body) + "<head>";
        back = "</head>" + html.substr(body);
    } else {
        // With no head and no body, the text is wrapped in a new head and body, and any text
        // before an "<html>" tag is dropped.
        const std::size_t htmlTag = FindNoCase(html, "<html>");
        front = "<html><head>";
        back = "</head><body>" + (htmlTag == std::string::npos ? html : html.substr(htmlTag));
    }
    // The subject comes from outside: escaped so that it cannot open tags of its own.
    return front + "<title>" + HTMLCheck(subject) + "</title>\r\n" + back;
}

PageParts SplitAtBody(const std::string& html) {
    const std::size_t body = FindNoCase(html, "<body");
    // With no body tag, the split goes just behind "</head>" (7 characters) or at the start, and a
    // plain "<body>" is supplied.
    if (body == std::string::npos) {
        const std::size_t headEnd = FindNoCase(html, "</head>");
        const std::size_t split = headEnd == std::string::npos ? 0 : headEnd + 7;
        return {html.substr(0, split), "<body>", html.substr(split)};
    }
    const std::size_t tagEnd = html.find('>', body);
    // A body tag that is never closed takes the rest of the text and gets a ">", which leaves no
    // content.
    if (tagEnd == std::string::npos) return {html.substr(0, body), html.substr(body) + ">", ""};
    return {html.substr(0, body), html.substr(body, tagEnd + 1 - body), html.substr(tagEnd + 1)};
}

// The "<bgsound ...>" tag at the start of the text, or "".
std::string LeadingSoundTag(const std::string& content) {
    // Only a sound tag that is the very first text of the content counts; leading blanks mean no
    // match here.
    if (!StartsWithNoCase(content, "<bgsound")) return {};
    const std::size_t end = content.find('>');
    // When the tag is never closed, the whole content counts as the tag.
    return end == std::string::npos ? content : content.substr(0, end + 1);
}

// Moves a background sound into the head and returns it as an embedded, hidden player.
std::string TakeSound(PageParts& parts) {
    std::string sound = LeadingSoundTag(parts.content);
    if (!sound.empty()) {
        // The tag leaves the content and goes before "</head>", or at the end of the head when
        // there is none.
        parts.content.erase(0, sound.size());
        const std::size_t headEnd = FindNoCase(parts.head, "</head>");
        parts.head.insert(headEnd == std::string::npos ? parts.head.size() : headEnd, sound);
    } else {
        // Otherwise a sound already in the head is copied, not moved.
        const std::size_t inHead = FindNoCase(parts.head, "<bgsound");
        if (inHead == std::string::npos) return {};
        const std::size_t end = parts.head.find('>', inHead);
        sound = parts.head.substr(inHead,
                                  end == std::string::npos ? std::string::npos : end + 1 - inHead);
    }
    // 8 is the length of "<bgsound", so what remains without the final ">" are the attributes:
    // "<bgsound src=a.wav>" yields an embed tag carrying src=a.wav plus hidden=true height=0
    // width=0.
    std::string attributes = sound.substr(8);
    if (!attributes.empty() && attributes.back() == '>') attributes.pop_back();
    return "<embed " + Trim(attributes) + " hidden=true height=0 width=0>";
}

// The value of an attribute in the lower-cased body tag, quotes removed; def when absent.
std::string BodyAttribute(const std::string& bodyTag, const std::string& name,
                          const std::string& def) {
    // The tag is lowered first, so names match in any case and the value comes back in lower case:
    // BODY BGCOLOR="#FFFFFF" gives #ffffff.
    const std::string tag = LCase(bodyTag);
    // No blank may stand around "="; if one does, def is returned.
    const std::size_t at = tag.find(name + "=");
    if (at == std::string::npos) return def;
    const std::size_t start = at + name.size() + 1;
    // A value ends at a blank or ">", so a quoted value that holds a blank is cut there.
    const std::size_t end = tag.find_first_of(" >", start);
    std::string value =
        tag.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.erase(0, 1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
    return value;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string HeaderTable(const std::vector<std::pair<std::string, std::string>>& shownHeaders,
                        const std::string& background, const std::string& headerColor,
                        const DisplaySettings& settings) {
    // On a white page the table takes black; on any other page it takes the page background.
    const std::string tableColor = background == kWhite ? std::string(kBlack) : background;
    // With htmlHeadersTrans the table has no colour or border of its own, so the page shows
    // through.
    std::string table = settings.htmlHeadersTrans
                            ? "<table cellpadding=0 cellspacing=3>"
                            : "<table cellpadding=0 bgcolor=" + Quoted(tableColor) +
                                  " border=5 bordercolor=" + Quoted(tableColor) + " cellspacing=0>";
    table += "\r\n";
    // Built once and reused for the name cell and value cell of every row, in the message font at
    // its HTML size.
    const std::string cell = "   <td><font face=" + Quoted(settings.msgFont) +
                             " size=" + std::to_string(HTMLFontSize(settings.msgFontSize)) +
                             " color=" + headerColor + ">";
    for (const auto& [name, value] : shownHeaders) {
        table += "  <tr valign=top>\r\n";
        table += cell + name + ":&nbsp;&nbsp;&nbsp;</font></td>\r\n";
        // Values go through HTMLHeaders, which escapes them and turns addresses into mail links.
        table += cell + HTMLHeaders(value) + "</font></td>\r\n";
        table += " </tr>\r\n";
    }
    return table + "</table><p>";
}

// Every "#000000" inside a tag of the content becomes the given colour.
std::string RecolourBlackInTags(const std::string& content, const std::string& color) {
    std::string result;
    result.reserve(content.size());
    bool inTag = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        // inTag follows the latest "<" or ">", so a "#000000" in text between tags is left alone.
        if (c == '<') inTag = true;
        if (c == '>') inTag = false;
        // Matched in any case over exactly seven characters; i += 6 plus the loop step skips the
        // whole match.
        if (inTag && c == '#' && EqualsNoCase(std::string_view(content).substr(i, 7), kBlack)) {
            result += color;
            i += 6;
            continue;
        }
        result += c;
    }
    return result;
}

// Whether an HTML colour ("#rrggbb", "#rgb", "black", "navy") is dark enough that black text
// cannot be read on it.
bool IsDarkColour(const std::string& color) {
    if (color == "black" || color == "navy") return true;
    std::string hex = color.starts_with('#') ? color.substr(1) : color;
    // In the short form each digit is doubled: "#0a3" becomes "00aa33".
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const auto channel = [&](std::size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
    // The weights add up to 1000, so the test asks whether the weighted mean of the channels is
    // below 128: "#336699" gives 299*51 + 587*102 + 114*153 = 92565, which is dark.
    return 299 * channel(0) + 587 * channel(2) + 114 * channel(4) < 128 * 1000;
}

// The tag with one more attribute before its closing ">".
std::string WithAttribute(const std::string& tag, const std::string& attribute) {
    // A tag without a final ">" gets the attribute at its end.
    const std::size_t close = tag.ends_with('>') ? tag.size() - 1 : tag.size();
    return tag.substr(0, close) + " " + attribute + tag.substr(close);
}

std::string WithoutBackgroundPicture(const std::string& bodyTag) {
    // Matches in any case; the attribute is cut from "background=" to the next blank or ">", and
    // the blank before it stays.
    const std::size_t at = FindNoCase(bodyTag, "background=");
    if (at == std::string::npos) return bodyTag;
    std::size_t end = bodyTag.find_first_of(" >", at);
    if (end == std::string::npos) end = bodyTag.size();
    return bodyTag.substr(0, at) + bodyTag.substr(end);
}

}  // namespace

int HTMLFontSize(double points) {
    // Maps points to the seven HTML font sizes: 12 points gives 3, 20 gives 5, and anything above
    // 30 gives 7.
    if (points <= 9) return 1;
    if (points <= 11) return 2;
    if (points <= 13) return 3;
    if (points <= 16) return 4;
    if (points <= 22) return 5;
    if (points <= 30) return 6;
    return 7;
}

// Unlike HTMLEncode, this leaves "&" as it is, so entities already in the text stay intact.
std::string HTMLCheck(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

std::string HTMLHeaders(const std::string& hLine) {
    // Tabs become blanks first, so the word split below sees only blanks.
    std::string line = hLine;
    for (char& c : line) {
        if (c == '\t') c = ' ';
    }
    std::string result;
    std::size_t start = 0;
    while (start < line.size()) {
        // Each word keeps its trailing blank, so joining the words gives the line back.
        std::size_t end = line.find(' ', start);
        end = end == std::string::npos ? line.size() : end + 1;
        std::string word = HTMLCheck(line.substr(start, end - start));
        start = end;
        // Words without "@" are copied escaped; words with "@" become mail links.
        if (word.find('@') == std::string::npos) {
            result += word;
            continue;
        }
        const std::size_t open = word.find("&lt;");
        const std::size_t close = open == std::string::npos ? open : word.find("&gt;", open);
        if (close != std::string::npos) {
            const std::string address = word.substr(open + 4, close - open - 4);
            result += word.substr(0, open + 4) + "<a href=" + Quoted("mailto:" + address) + ">" +
                      address + "</a>" + word.substr(close);
        } else {
            // A bare address is linked whole; the href passes the word through Trim, while the
            // shown text keeps it as it is.
            result += "<a href=" + Quoted("mailto:" + Trim(word)) + ">" + word + "</a>";
        }
    }
    return result;
}

PreparedPage PrepareHTMLPage(std::string_view html, const std::string& subject,
                             const std::vector<std::pair<std::string, std::string>>& shownHeaders,
                             const DisplaySettings& settings) {
    // Scripts are deactivated on the raw text, before anything else is added to the page.
    const std::string text = settings.noHTMLScripts ? DeactivateScripts(html) : std::string(html);
    // The title goes in before the charset step, so the UTF-8 declaration can land in a head that
    // WithTitle made; the page is split only after both.
    PageParts parts = SplitAtBody(WithUtf8Declaration(WithTitle(text, subject)));
    const std::string sound = TakeSound(parts);

    // Missing attributes read as a white background and black text, the colours a browser assumes.
    const std::string background = BodyAttribute(parts.bodyTag, "bgcolor", std::string(kWhite));
    const std::string textColor = BodyAttribute(parts.bodyTag, "text", std::string(kBlack));
    // Read again with an empty default to tell an absent text attribute from one that names black.
    const bool declaresTextColor = !BodyAttribute(parts.bodyTag, "text", "").empty();
    std::string headerTheme = HTMLColor(settings.msgHeaderColor);
    std::string textTheme = HTMLColor(settings.msgColor);
    const std::string linkTheme = HTMLColor(settings.msgLinkColor);
    const bool defaultColours = background == kWhite && textColor == kBlack;
    // When the page has colours of its own and the reader does not overwrite them, the themes
    // follow the page.
    if (!settings.overwriteHTMLColors && !defaultColours) {
        // Only a colour the page names is its own: black is merely what a browser assumes.
        if (declaresTextColor) textTheme = textColor;
        // A header theme equal to the background would be unreadable, so it takes the page's text
        // colour; EqualsNoCase is needed because HTMLColor writes upper case and BodyAttribute
        // lower.
        if (EqualsNoCase(headerTheme, background)) headerTheme = textColor;
    }

    std::string table = HeaderTable(shownHeaders, background, headerTheme, settings);
    // A head style block containing the exact text "body {" sets its own font, so the basefont is
    // left out.
    const bool headHasBodyStyle = FindNoCase(parts.head, "<style") != std::string::npos &&
                                  FindNoCase(parts.head, "body {") != std::string::npos;
    if (!headHasBodyStyle) {
        table += "\r\n<basefont face=" + Quoted(settings.msgFont) +
                 " size=" + std::to_string(HTMLFontSize(settings.msgFontSize)) + ">";
    }

    const bool hasBackgroundPicture = FindNoCase(parts.bodyTag, "background=") != std::string::npos;
    const bool plainColours = textColor == kBlack && (background == kWhite || background == kBlack);
    // The body tag gets the reader's theme when overwriting is on or the page is plain black and
    // white, unless a background picture is to be shown.
    if ((settings.overwriteHTMLColors || plainColours) &&
        !(!settings.dontShowBG && hasBackgroundPicture)) {
        // Black named inside the content's tags becomes the text theme, to match the new body text
        // colour.
        parts.content = RecolourBlackInTags(parts.content, textTheme);
        // The new tag replaces every attribute of the page's own body tag, including a background
        // picture.
        parts.bodyTag = "<body bgcolor=#000000 text=" + textTheme + " vlink=" + linkTheme +
                        " link=" + linkTheme + ">";
    } else if (!declaresTextColor && IsDarkColour(background)) {
        // A dark page that names no text colour would be written in the browser's black.
        parts.bodyTag = WithAttribute(parts.bodyTag, "text=" + textTheme);
    }
    // This runs after the colour step, so it also covers a body tag that WithAttribute extended.
    if (settings.dontShowBG) parts.bodyTag = WithoutBackgroundPicture(parts.bodyTag);

    // Added only when the reader allows it and the head sets no scrollbar colours of its own.
    if (!settings.noHTMLScrollbar &&
        FindNoCase(parts.head, "scrollbar-base-color") == std::string::npos &&
        FindNoCase(parts.head, "scrollbar-track-color") == std::string::npos) {
        parts.head +=
            "\r\n<style type=\"text/css\"><!--\r\n"
            "body {scrollbar-base-color:#CE6363; scrollbar-track-color:#9C9CFF; }\r\n--></style>";
    }

    PreparedPage prepared;
    // page carries the header table; currentHTML is the same page without it, for HTMLPageText.
    prepared.page = parts.head + parts.bodyTag + sound + table + parts.content;
    prepared.currentHTML = parts.head + parts.bodyTag + sound + parts.content;
    return prepared;
}

std::string PointCidReferences(std::string_view html, const CidReferences& references) {
    constexpr std::string_view kScheme = "cid:";
    // Characters that end an id, as in attribute values, CSS url() or plain text.
    constexpr std::string_view kIdEnd = " \t\r\n\"'()<>";
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    std::size_t at = FindNoCase(html, kScheme);
    while (at != std::string_view::npos) {
        const std::size_t idStart = at + kScheme.size();
        // The id is looked at no further than the longest one can reach, so a long run of
        // text without a delimiter is not walked again at every "cid:" in it.
        const std::string_view window = html.substr(idStart, kMaxContentIDLength + 1);
        const std::size_t idLength = std::min(window.find_first_of(kIdEnd), window.size());
        const std::size_t idEnd = idStart + idLength;
        // An id longer than kMaxContentIDLength is not looked up at all.
        const auto hit = idLength > kMaxContentIDLength
                             ? references.end()
                             : references.find(LCase(window.substr(0, idLength)));
        // An unknown id is copied unchanged and the search resumes just after its "cid:".
        if (hit == references.end()) {
            at = FindNoCase(html, kScheme, idStart);
            continue;
        }
        // When the reference stands in double quotes, the quotes are replaced together with it; at
        // > copied keeps a quote that closed the previous replacement from being taken twice.
        const bool quoted =
            at > copied && html[at - 1] == '"' && idEnd < html.size() && html[idEnd] == '"';
        const std::size_t from = quoted ? at - 1 : at;
        out.append(html.substr(copied, from - copied));
        out += hit->second;
        copied = quoted ? idEnd + 1 : idEnd;
        at = FindNoCase(html, kScheme, copied);
    }
    out.append(html.substr(copied));
    return out;
}

std::string HTMLPageText(const std::string& currentHTML,
                         const std::vector<std::pair<std::string, std::string>>& shownHeaders) {
    std::string text;
    // The header lines come first as "Name: value", then a blank line, then the page text without
    // the header table.
    for (const auto& [name, value] : shownHeaders) text += name + ": " + value + "\r\n";
    return text + "\r\n" + HTML2Text(currentHTML, "[%imgalt]");
}

std::string WriteHTMLPage(const std::string& page) {
    // The file name starts with "~OV_" and ends with ".html", as WriteTempFile builds it.
    return WriteTempFile("OV_", "html", page);
}

}  // namespace orv
