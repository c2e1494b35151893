/*
 * Reads vCard text into address-book entries and writes entries back as vCard 3.0. Reading unfolds
 * physical lines, parses each into a Property, and tracks BEGIN/END nesting so that only top-level
 * properties of each card reach a CardBuilder. The builder decodes, unescapes and maps each
 * property, and finish() yields the entry. Writing escapes each field, wraps each line with
 * FoldedLine, and concatenates one card per entry.
 */
#include "addressbook/contacts_vcard.h"

#include <algorithm>
#include <optional>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "core/text_codec.h"
#include "message/quoted_printable.h"

namespace orv::addressbook {

namespace {

// The first physical line may hold 75 bytes; continuation lines get 74 because of their leading
// blank.
constexpr std::size_t kFoldWidth = 75;
const std::string kCrLf = "\r\n";

// One content line split into name, parameters and raw value; the value is only decoded and
// unescaped later, in CardBuilder::add.
struct Property {
    std::string name;                // upper case, without its group
    std::vector<std::string> types;  // upper case: TYPE values and bare 2.1 parameters
    std::string encoding;            // upper case
    std::string charset;
    std::string value;  // as written (still escaped)

    bool hasType(const std::string& type) const {
        return std::find(types.begin(), types.end(), type) != types.end();
    }
};

// Only the text before the first colon is searched, so a value that happens to contain the word
// does not count; a bare 2.1 parameter and ENCODING=QUOTED-PRINTABLE both match.
bool IsQuotedPrintableLine(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon != std::string::npos &&
           UCase(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines joined into logical ones: a line starting with a blank or TAB continues the
// previous one, and so does the line after a quoted-printable soft break ("=" at the end).
std::vector<std::string> UnfoldLines(const std::string& text) {
    std::vector<std::string> lines;
    bool softBreak = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.ends_with('\r')) line.pop_back();
        // After a soft break, the trailing "=" is dropped and this line is appended whole, leading
        // blanks included, as they are part of the encoded data.
        if (softBreak) {
            lines.back().pop_back();
            lines.back() += line;
        } else if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back() += line.substr(1);
        } else {
            lines.push_back(line);
        }
        // Recomputed after every line, so chained soft breaks keep joining:
        // "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" gives
        // "NOTE;ENCODING=QUOTED-PRINTABLE:abcd".
        softBreak =
            !lines.empty() && lines.back().ends_with('=') && IsQuotedPrintableLine(lines.back());
    }
    return lines;
}

// Double quotes group the text of a parameter; in a value they are ordinary characters.
enum class Quotes { Group, Plain };

// Splits at the separator not escaped by a backslash (and, with Quotes::Group, outside double
// quotes).
std::vector<std::string> SplitUnescaped(const std::string& text, char separator,
                                        Quotes quotes = Quotes::Group) {
    // Starts with one empty part, so empty text gives one part, and n unquoted separators give n+1
    // parts.
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped pair is copied whole, backslash included, for Unescape to resolve later; a
        // lone backslash at the very end is kept as an ordinary character.
        if (c == '\\' && i + 1 < text.size()) {
            parts.back() += text.substr(i, 2);
            ++i;
        } else if (c == '"' && quotes == Quotes::Group) {
            // The quotes stay in the part; callers strip them with Unquoted.
            quoted = !quoted;
            parts.back() += c;
        } else if (c == separator && !quoted) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// "\n" or "\N" becomes CR LF, and any other escaped character stands for itself, so "a\,b" gives
// "a,b"; a final lone backslash stays.
std::string Unescape(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char next = text[++i];
        plain += (next == 'n' || next == 'N') ? kCrLf : std::string(1, next);
    }
    return plain;
}

std::string Unquoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Bare 2.1 parameters have no "="; the two encoding names set the encoding, and anything else,
// such as "CELL", counts as a type.
void AddParameter(Property& property, const std::string& parameter) {
    const std::size_t equals = parameter.find('=');
    if (equals == std::string::npos) {
        const std::string bare = UCase(Trim(parameter));
        if (bare == "QUOTED-PRINTABLE" || bare == "BASE64")
            property.encoding = bare;
        else
            property.types.push_back(bare);
        return;
    }
    const std::string key = UCase(Trim(parameter.substr(0, equals)));
    const std::string value = Unquoted(Trim(parameter.substr(equals + 1)));
    if (key == "TYPE") {
        // TYPE may list several values: TYPE="home,pref" gives HOME and PREF.
        for (const std::string& type : SplitUnescaped(value, ','))
            property.types.push_back(UCase(Unquoted(type)));
    } else if (key == "ENCODING") {
        property.encoding = UCase(value);
    } else if (key == "CHARSET") {
        property.charset = value;
    } else if (key == "PREF") {
        property.types.push_back("PREF");
    }
}

std::optional<Property> ParseProperty(const std::string& line) {
    // Colons inside quoted parameter values do not split; a line without an unquoted colon is not
    // a property and is skipped.
    const std::vector<std::string> head = SplitUnescaped(line, ':');
    if (head.size() < 2) return std::nullopt;
    Property property;
    // The value is cut from the original line after the first unquoted colon, so later colons, as
    // in "tel:+1", survive.
    property.value = line.substr(head.front().size() + 1);
    const std::vector<std::string> parameters = SplitUnescaped(head.front(), ';');
    const std::string& name = parameters.front();
    // A group prefix is cut at the last dot: "item1.EMAIL" gives "EMAIL".
    property.name =
        UCase(Trim(name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1)));
    for (std::size_t i = 1; i < parameters.size(); ++i) AddParameter(property, parameters[i]);
    return property;
}

// The value's bytes as UTF-8 text, still escaped: quoted-printable decoded, the charset
// converted.
std::string DecodedValue(const Property& property) {
    // Base64 values never get here, because add skips them first; without CHARSET,
    // StoredTextToUtf8 handles the bytes.
    const std::string bytes =
        property.encoding == "QUOTED-PRINTABLE" ? QPDecode(property.value) : property.value;
    return property.charset.empty() ? StoredTextToUtf8(bytes)
                                    : DecodeToUtf8(bytes, property.charset);
}

// Each part is trimmed and empty ones are skipped, so missing components leave no doubled
// separators.
std::string JoinNonEmpty(const std::vector<std::string>& parts, const std::string& separator) {
    std::string joined;
    for (const std::string& part : parts) {
        const std::string trimmed = Trim(part);
        if (trimmed.empty()) continue;
        if (!joined.empty()) joined += separator;
        joined += trimmed;
    }
    return joined;
}

std::vector<std::string> Components(const std::string& value) {
    std::vector<std::string> parts = SplitUnescaped(value, ';', Quotes::Plain);
    for (std::string& part : parts) part = Unescape(part);
    return parts;
}

// "Given Additional Family" from N's family;given;additional;prefix;suffix.
std::string NameFromN(const std::vector<std::string>& parts) {
    // Missing components count as empty: "Doe;John;;Dr." gives "Dr. John Doe".
    auto part = [&parts](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    return JoinNonEmpty({part(3), part(1), part(2), part(0), part(4)}, " ");
}

// A 4.0 number may be written as a "tel:" address.
std::string TelephoneNumber(const std::string& value) {
    // Only the scheme is removed: "tel:+1-555" gives "+1-555".
    return StartsWithNoCase(value, "tel:") ? value.substr(4) : value;
}

// One contact while its properties are read; the first wins unless a later one is preferred.
class CardBuilder {
  public:
    void add(const Property& property) {
        // Base64 values are skipped in both spellings: 3.0's "B" and 2.1's "BASE64".
        if (property.encoding == "B" || property.encoding == "BASE64") return;
        const std::string value = DecodedValue(property);
        const bool preferred = property.hasType("PREF");
        if (property.name == "FN") {
            // FN and N never count as preferred, so the first non-empty one of each is kept;
            // finish() uses FN ahead of N.
            Take(fullName_, Unescape(value), false);
        } else if (property.name == "N") {
            Take(nName_, NameFromN(Components(value)), false);
        } else if (property.name == "EMAIL") {
            Take(entry_.mail, Trim(Unescape(value)), preferred);
        } else if (property.name == "TEL") {
            addTelephone(property, Trim(Unescape(value)), preferred);
        } else if (property.name == "ADR") {
            const std::vector<std::string> parts = Components(value);
            // Components are joined by CR LF with empty ones dropped: ";;Main St;Town;;12345;"
            // gives three lines.
            Take(entry_.address, JoinNonEmpty(parts, kCrLf), preferred);
        } else if (property.name == "LABEL") {
            Take(label_, Unescape(value), preferred);
        } else if (property.name == "NOTE") {
            Take(entry_.comments, Unescape(value), false);
        }
    }

    ABEntry finish() {
        entry_.name = Trim(fullName_.empty() ? nName_ : fullName_);
        // LABEL fills the address only when no ADR gave one.
        if (entry_.address.empty()) entry_.address = label_;
        return entry_;
    }

  private:
    void addTelephone(const Property& property, const std::string& value, bool preferred) {
        const std::string number = TelephoneNumber(value);
        // CELL wins over any other type, and FAX and PAGER numbers are dropped; every other TEL
        // becomes the phone.
        if (property.hasType("CELL"))
            Take(entry_.mobile, number, preferred);
        else if (!property.hasType("FAX") && !property.hasType("PAGER"))
            Take(entry_.phone, number, preferred);
    }

    // Keeps the first value, unless a preferred one comes later.
    void Take(std::string& field, const std::string& value, bool preferred) {
        // Empty values never overwrite. A preferred value replaces an earlier plain one but not an
        // earlier preferred one, so EMAIL a, then EMAIL;PREF b, then EMAIL;PREF c gives b.
        if (value.empty()) return;
        if (field.empty() || (preferred && !preferredTaken(field))) {
            field = value;
            if (preferred) preferredFields_.push_back(&field);
        }
    }
    bool preferredTaken(const std::string& field) const {
        return std::find(preferredFields_.begin(), preferredFields_.end(), &field) !=
               preferredFields_.end();
    }

    ABEntry entry_;
    std::string fullName_, nName_, label_;
    // Fields already set by a preferred value, identified by their address within this builder.
    std::vector<const std::string*> preferredFields_;
};

// CR LF, and a lone CR or LF, each become "\n"; backslash, comma and semicolon get a backslash, so
// "a, b" becomes "a\, b".
std::string Escape(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r')
            escaped += "\\n";
        else if (c == '\\' || c == ',' || c == ';')
            escaped += std::string("\\") + c;
        else
            escaped += c;
    }
    return escaped;
}

// The line cut into pieces of at most 75 bytes on character boundaries, continuation lines
// starting with a blank.
std::string FoldedLine(const std::string& line) {
    std::string folded;
    std::string_view rest = line;
    std::size_t width = kFoldWidth;
    // Each piece is CutUtf8's cut of at most width bytes; pieces after the first are one byte
    // shorter to make room for the leading blank.
    while (rest.size() > width) {
        const std::string piece = CutUtf8(rest, width);
        folded += piece + kCrLf + " ";
        rest.remove_prefix(piece.size());
        width = kFoldWidth - 1;
    }
    return folded + std::string(rest) + kCrLf;
}

// N's family and given name: the last word is the family name; a single word is the given
// name.
std::string StructuredName(const std::string& name) {
    const std::size_t blank = name.rfind(' ');
    // A single word is the given name: "Cher" gives ";Cher;;;", while "Ann Lee Smith" gives
    // "Smith;Ann Lee;;;".
    if (blank == std::string::npos) return ";" + Escape(name) + ";;;";
    return Escape(name.substr(blank + 1)) + ";" + Escape(Trim(name.substr(0, blank))) + ";;;";
}

std::string VCardOf(const ABEntry& entry) {
    // FN and N are written even for an empty name, since vCard 3.0 requires both.
    std::string card = "BEGIN:VCARD" + kCrLf + "VERSION:3.0" + kCrLf;
    card += FoldedLine("FN:" + Escape(entry.name));
    card += FoldedLine("N:" + StructuredName(entry.name));
    if (!entry.mail.empty()) card += FoldedLine("EMAIL;TYPE=INTERNET:" + Escape(entry.mail));
    if (!entry.phone.empty()) card += FoldedLine("TEL;TYPE=VOICE:" + Escape(entry.phone));
    if (!entry.mobile.empty()) card += FoldedLine("TEL;TYPE=CELL:" + Escape(entry.mobile));
    // The whole address goes into the street component, with its line breaks escaped as "\n"; the
    // other six ADR components stay empty.
    if (!entry.address.empty()) card += FoldedLine("ADR:;;" + Escape(entry.address) + ";;;;");
    if (!entry.comments.empty()) card += FoldedLine("NOTE:" + Escape(entry.comments));
    return card + "END:VCARD" + kCrLf;
}

}  // namespace

std::vector<ABEntry> ReadVCards(const std::string& text) {
    std::vector<ABEntry> entries;
    std::optional<CardBuilder> card;
    // Counts nested BEGIN:VCARD lines; only properties at depth 1 reach the builder, and only the
    // outermost END finishes a contact.
    int depth = 0;
    for (const std::string& line : UnfoldLines(text)) {
        const std::optional<Property> property = ParseProperty(line);
        if (!property) continue;
        const std::string value = UCase(Trim(property->value));
        if (property->name == "BEGIN" && value == "VCARD") {
            // emplace replaces the previous builder, so each card starts empty.
            if (depth++ == 0) card.emplace();
        } else if (property->name == "END" && value == "VCARD") {
            if (depth > 0 && --depth == 0 && card) entries.push_back(card->finish());
        } else if (depth == 1 && card) {
            card->add(*property);
        }
    }
    // A file cut off inside a card: what was read of it counts.
    if (depth > 0 && card) entries.push_back(card->finish());
    return entries;
}

std::string WriteVCards(const std::vector<ABEntry>& entries) {
    std::string text;
    for (const ABEntry& entry : entries) text += VCardOf(entry);
    return text;
}

}  // namespace orv::addressbook
