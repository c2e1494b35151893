/*
 * Turns an HTML document into plain text in one forward pass. BodyOf cuts out the body, and
 * TextBuilder then reads it character by character: it collapses blanks and line breaks, turns a
 * few block tags into line ends, list dashes or rules, decodes the known named entities and drops
 * all other tags. Every piece of output goes through add(), which marks quoted lines. Finish trims
 * blanks and line ends from both ends.
 */
#include "display/html_to_text.h"

#include <array>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/helpers.h"
#include "core/text_codec.h"

namespace orv {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// HTML 4 names of the Latin-1 characters 161 to 255 in code order; soft hyphen (173) has none.
constexpr std::array<std::string_view, 95> kLatin1Entities{
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "",       "reg",    "macr",   "deg",    "plusmn", "sup2",
    "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",
    "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",
    "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute",
    "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave",
    "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde",
    "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The character an entity name stands for (names are case-sensitive), or "" when the name
// is not one the program knows.
std::string EntityText(const std::string& name) {
    // These names are checked before the Latin-1 table. A name found in neither, such as a numeric
    // reference like "#233", yields "" and the caller keeps it as written.
    static const std::array<std::pair<std::string_view, std::string_view>, 5> kBasic{
        {{"amp", "&"}, {"quot", "\""}, {"lt", "<"}, {"gt", ">"}, {"nbsp", " "}}};
    for (const auto& [entity, text] : kBasic) {
        if (name == entity) return std::string(text);
    }
    if (name == "brvbar") return "|";
    // The position in the table gives the code: "copy" at index 8 is byte 169. The empty
    // soft-hyphen slot is skipped, so no name can match it.
    for (std::size_t i = 0; i < kLatin1Entities.size(); ++i) {
        if (!kLatin1Entities[i].empty() && name == kLatin1Entities[i])
            return Cp1252ToUtf8(std::string(1, static_cast<char>(161 + i)));
    }
    return {};
}

bool IsEntityNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The attributes of a tag split at blanks outside double or single quotes.
std::vector<std::string_view> SplitAttributes(std::string_view attributes) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    char quote = 0;
    // The loop runs one past the end with a blank standing in, so the last attribute is pushed
    // like the others. Only blanks split, since tag() has already turned tabs and line breaks into
    // blanks. For example, src="a b" alt=x gives src="a b" and alt=x.
    for (std::size_t i = 0; i <= attributes.size(); ++i) {
        const char c = i < attributes.size() ? attributes[i] : ' ';
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ' ') {
            if (i > start) result.push_back(attributes.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quote != 0 && start < attributes.size()) result.push_back(attributes.substr(start));
    return result;
}

// Strips a matching pair of quotes, or a lone opening quote left by an attribute whose quote never
// closed.
std::string WithoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    if (!value.empty() && (value.front() == '"' || value.front() == '\''))
        return std::string(value.substr(1));
    return std::string(value);
}

// The value of "name=" among the attributes, quotes removed; "" when absent.
std::string AttributeValue(std::string_view attributes, std::string_view name) {
    // The name is compared without case and must be followed directly by "=". The first matching
    // attribute wins, so href = "x" with blanks around "=" is not found.
    const std::string prefix = std::string(name) + "=";
    for (const auto attribute : SplitAttributes(attributes)) {
        if (StartsWithNoCase(attribute, prefix))
            return WithoutQuotes(attribute.substr(prefix.size()));
    }
    return {};
}

// Walks the HTML once and builds the text; every append goes through add() so that the
// quoting of block quotes sees each piece.
class TextBuilder {
  public:
    TextBuilder(std::string_view html, const std::string& imgText)
        : html_(html), imgText_(imgText) {
        out_.reserve(html.size());
    }

    std::string run() {
        while (pos_ < html_.size()) step();
        return Finish(std::move(out_));
    }

  private:
    // A run of blanks collapses to one blank. A line break (CR, LF or CR LF) becomes a blank
    // unless the output already ends in a blank or a line end, and blanks after it are skipped, so
    // line wrapping in the source never makes text lines.
    void step() {
        const char c = html_[pos_];
        if (c == ' ') {
            add(" ");
            while (pos_ < html_.size() && html_[pos_] == ' ') ++pos_;
        } else if (c == '\r' || c == '\n') {
            if (!EndsWith(" ") && !EndsWith(kCrLf)) add(" ");
            ++pos_;
            if (pos_ < html_.size() && html_[pos_] == '\n') ++pos_;
            while (pos_ < html_.size() && html_[pos_] == ' ') ++pos_;
        } else if (c == '<') {
            tag();
        } else if (c == '&') {
            entity();
        } else {
            add(std::string_view(&html_[pos_], 1));
            ++pos_;
        }
    }

    void tag() {
        // Once no ">" follows, none follows any later "<" either: the text is not searched
        // again for each of them.
        const std::size_t close = noTagEnds_ ? std::string_view::npos : html_.find('>', pos_ + 1);
        if (close == std::string_view::npos) {
            noTagEnds_ = true;
            ++pos_;  // a "<" that opens no tag is dropped
            return;
        }
        const std::string_view inner = html_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        std::size_t nameEnd = 0;
        while (nameEnd < inner.size() && !IsSpace(inner[nameEnd])) ++nameEnd;
        // The tag name runs to the first white space and is lower-cased, so "<BR>" and "<br>"
        // match alike. Comments and unknown tags fall through handleTag and vanish.
        std::string name = LCase(inner.substr(0, nameEnd));
        // "<br/>" names the same tag as "<br>".
        if (name.size() > 1 && name.back() == '/') name.pop_back();
        std::string attributes(inner.substr(nameEnd));
        for (char& ch : attributes) {
            if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
        }
        handleTag(name, Trim(attributes));
    }

    void handleTag(const std::string& name, const std::string& attributes) {
        if (name == "p") {
            // A paragraph adds a blank line only once, so empty paragraphs in a row do not pile
            // up.
            if (!EndsWith("\r\n\r\n")) add("\r\n\r\n");
        } else if (name == "/div") {
            if (!EndsWith(kCrLf)) add(kCrLf);
        } else if (name == "br" || name == "ul" || name == "/ul" || name == "ol" || name == "/ol") {
            add(kCrLf);
        } else if (name == "li") {
            add("\r\n   - ");
        } else if (name == "blockquote") {
            // Only the depth counts: nested quotes still get a single "> " mark per line, and a
            // stray end tag cannot make the depth negative.
            ++quoteDepth_;
        } else if (name == "/blockquote") {
            if (quoteDepth_ > 0) --quoteDepth_;
        } else if (name == "img") {
            image(attributes);
        } else if (name == "a") {
            linkTarget_ = AttributeValue(attributes, "href");
        } else if (name == "/a") {
            endLink();
        } else if (name == "hr") {
            add("\r\n" + std::string(70, '-') + "\r\n");
        } else if (name == "sigboundary") {
            add("\r\n-- \r\n");
        } else if (name == "script") {
            skipPast("</script>");
        } else if (name == "style" || name == "title") {
            // Style sheets and a title outside the head are no text of the message.
            skipToEndTagIfAny("</" + name + ">");
        } else if (name == "pre") {
            preformatted();
        }
    }

    void image(const std::string& attributes) {
        if (imgText_.empty()) return;
        const std::string source = AttributeValue(attributes, "src");
        std::string alt = AttributeValue(attributes, "alt");
        // For example, with imgText "[%imgalt]" and no alt, a src of "a.png" gives " [Image a.png]
        // ".
        if (alt.empty()) alt = "Image " + source;
        std::string text = ReplaceChars(imgText_, "%imgalt", alt);
        text = ReplaceChars(text, "%imgsrc", source);
        add(" " + text + " ");
    }

    void endLink() {
        if (linkTarget_.empty()) return;
        // The target is moved out and cleared, so a second "</a>" without a new href adds nothing.
        std::string target = std::move(linkTarget_);
        linkTarget_.clear();
        if (StartsWithNoCase(target, "mailto:")) target.erase(0, 7);
        std::string_view shown(out_);
        while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t'))
            shown.remove_suffix(1);
        if (EndsWithNoCase(shown, target)) return;
        if (StartsWithNoCase(target, "http://") && EndsWithNoCase(shown, target.substr(7))) return;
        add(" [" + target + "]");
    }

    void preformatted() {
        const std::size_t end = FindNoCase(html_, "</pre>", pos_);
        const std::size_t stop = end == std::string_view::npos ? html_.size() : end;
        add(kCrLf);
        // The content goes out unchanged, entities and tags included, between two line ends.
        // Without "</pre>" the rest of the document is taken; 6 is the length of "</pre>".
        add(html_.substr(pos_, stop - pos_));
        add(kCrLf);
        pos_ = end == std::string_view::npos ? html_.size() : end + 6;
    }

    void entity() {
        std::size_t end = pos_ + 1;
        while (end < html_.size() && IsEntityNameChar(html_[end])) ++end;
        // Without a ';' right after the name, or with no name at all, the ampersand is literal
        // text and reading goes on behind it.
        if (end >= html_.size() || html_[end] != ';' || end == pos_ + 1) {
            add("&");
            ++pos_;
            return;
        }
        const std::string name(html_.substr(pos_ + 1, end - pos_ - 1));
        const std::string text = EntityText(name);
        add(text.empty() ? "&" + name + ";" : text);
        pos_ = end + 1;
    }

    void skipPast(std::string_view endTag) {
        const std::size_t end = FindNoCase(html_, endTag, pos_);
        // A script with no end tag hides the whole rest of the document, unlike style and title,
        // whose following text is kept.
        pos_ = end == std::string_view::npos ? html_.size() : end + endTag.size();
    }

    // Skips to behind the end tag when one follows; a missing end tag is remembered, so that
    // many start tags without one do not search the rest of the text each.
    void skipToEndTagIfAny(const std::string& endTag) {
        if (missingEndTags_.contains(endTag)) return;
        const std::size_t end = FindNoCase(html_, endTag, pos_);
        if (end == std::string_view::npos) {
            missingEndTags_.insert(endTag);
        } else {
            pos_ = end + endTag.size();
        }
    }

    void add(std::string_view piece) {
        out_.append(piece);
        // Only the end of each piece is checked, so a line end inside a piece (as in preformatted
        // text) gets no mark. The mark is appended after the line end and so starts the next line.
        if (quoteDepth_ > 0 && EndsWith(kCrLf)) out_ += "> ";
    }

    bool EndsWith(std::string_view tail) const {
        return out_.size() >= tail.size() &&
               std::string_view(out_).substr(out_.size() - tail.size()) == tail;
    }

    static std::string Finish(std::string text) {
        std::string_view view = TrimView(text);
        while (true) {
            // Blanks, tabs and CR LF pairs are peeled from both ends until none is left: "  \r\n
            // \r\nHi \r\n" becomes "Hi".
            if (view.substr(0, 2) == kCrLf) {
                view = TrimView(view.substr(2));
            } else if (view.size() >= 2 && view.substr(view.size() - 2) == kCrLf) {
                view = TrimView(view.substr(0, view.size() - 2));
            } else {
                break;
            }
        }
        return std::string(view);
    }

    static std::string_view TrimView(std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        return text;
    }

    std::string_view html_;
    const std::string& imgText_;
    std::string out_;
    std::size_t pos_ = 0;
    int quoteDepth_ = 0;
    std::string linkTarget_;
    bool noTagEnds_ = false;
    std::set<std::string> missingEndTags_;
};

// The part of the document between the body tag and its end tag, or all of it.
std::string_view BodyOf(std::string_view html) {
    const std::size_t body = FindNoCase(html, "<body");
    if (body == std::string_view::npos) return html;
    const std::size_t tagEnd = html.find('>', body);
    // A "<body" tag with no ">" leaves no body at all, so the text is empty. A missing "</body>"
    // keeps everything to the end.
    html = tagEnd == std::string_view::npos ? std::string_view() : html.substr(tagEnd + 1);
    const std::size_t bodyEnd = FindNoCase(html, "</body>");
    return bodyEnd == std::string_view::npos ? html : html.substr(0, bodyEnd);
}

}  // namespace

std::string HTML2Text(const std::string& origHTML, const std::string& imgText) {
    // The builder holds views into origHTML and a reference to imgText, both of which live for
    // this whole call.
    return TextBuilder(BodyOf(origHTML), imgText).run();
}

}  // namespace orv
