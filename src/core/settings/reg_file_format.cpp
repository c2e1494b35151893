/*
 * Turns registry trees into the text of the registry editor's export files, and such files back
 * into statements. AppendKeyText writes a key's values and then, recursively, its sub-keys, using
 * ValueText to pick a quoted string, a dword or a hex form for each value. ParseRegFile strips any
 * byte-order mark, picks the form from the header line, joins continuation lines, and yields one
 * statement for each key header and value line it understands, skipping the rest without error.
 * ApplyStatement then carries each statement out on a KeyNode tree through CreateKey, FindKey and
 * SplitKeyPath.
 */
#include "core/settings/reg_file_format.h"

#include <cstdio>
#include <optional>

#include "core/hex_digit.h"
#include "core/text_codec.h"

namespace orv {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kHexLineWidth = 76;
const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16LeMark = "\xFF\xFE";
// Keys nest at most this deep, as in the registry itself; a deeper key in a file is not read,
// so a hostile file cannot build a tree whose writing and freeing recurse without bound.
constexpr std::size_t kMaxKeyDepth = 512;

// The editor's own form keeps the strings of hex values as UTF-16LE; REGEDIT4 as single bytes
// of the system's character set (Windows-1252).
enum class RegForm { Unicode, Regedit4 };

// Only a backslash or a double quote gets a backslash in front; ReadQuoted undoes this by taking
// whatever follows a backslash literally.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A string with a byte below 0x20, such as a line break or a tab, cannot be written quoted on one
// line, so ValueText writes it as hex(1) instead.
bool HasControlCharacters(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20) return true;
    return false;
}

// "hex(n):xx,xx,..." wrapped like the registry editor does it, with "\" continuations.
std::string HexText(const std::string& prefix, const std::string& bytes) {
    std::string out = prefix;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(bytes[i]));
        out += pair;
        // No comma follows the last byte, and no continuation can follow it, so a value never ends
        // on a dangling backslash.
        if (i + 1 == bytes.size()) break;
        out += ',';
        // Line length is counted from lineStart, which is 0 on the first line, so the prefix
        // counts too. With "hex:" each byte adds three characters, so the first line breaks after
        // the 25th byte's comma (4 + 75 = 79 > 76). Continuation lines begin with two blanks, and
        // lineStart is set before them, so the blanks count as well.
        if (out.size() - lineStart > kHexLineWidth) {
            out += "\\";
            out += kLineEnd;
            lineStart = out.size();
            out += "  ";
        }
    }
    return out;
}

// The type number of "hex(n):" as the reader takes it: hexadecimal ("hex(b)" is type 11).
std::string TypeInHex(int type) {
    // The magnitude is taken in unsigned arithmetic so that the most negative int can be negated
    // without overflow; -11 gives "-b", which std::stoi in the reader reads back in base 16.
    const unsigned magnitude =
        type < 0 ? 0u - static_cast<unsigned>(type) : static_cast<unsigned>(type);
    char text[12];
    std::snprintf(text, sizeof text, "%s%x", type < 0 ? "-" : "", magnitude);
    return text;
}

std::string ValueText(const RegValue& value) {
    switch (value.type) {
        case regtype::String:
            if (!HasControlCharacters(value.data)) return Quoted(value.data);
            // Written as UTF-16LE with a two-byte terminator, the editor's form of hex(1); the
            // reader drops the terminator and converts back to UTF-8.
            return "hex(1):" + HexText("", Utf8ToUtf16Le(value.data) + std::string(2, '\0'));
        case regtype::ExpandString:
            // Expandable strings are always written as hex(2), even without control characters, in
            // the same UTF-16LE form with its terminator.
            return HexText("hex(2):", Utf8ToUtf16Le(value.data) + std::string(2, '\0'));
        case regtype::DWord: {
            unsigned number = 0;
            // The data bytes are read little-endian: 78 56 34 12 gives dword:12345678. Missing
            // bytes count as zero, and bytes past the fourth are ignored.
            for (std::size_t i = 0; i < 4 && i < value.data.size(); ++i)
                number |= static_cast<unsigned>(static_cast<unsigned char>(value.data[i]))
                          << (8 * i);
            char text[20];
            std::snprintf(text, sizeof text, "dword:%08x", number);
            return text;
        }
        case regtype::Binary:
            return HexText("hex:", value.data);
        default:
            // Any other type, negative ones included, is written as hex(n) with n in hexadecimal,
            // so the reader gets the same type number back.
            return HexText("hex(" + TypeInHex(value.type) + "):", value.data);
    }
}

// Accepts the long and the short name of each of the three roots, spelled in the case shown; any
// other name makes the key line unreadable.
bool ParseRoot(const std::string& name, RegRoot& root) {
    if (name == "HKEY_CURRENT_USER" || name == "HKCU")
        root = RegRoot::CurrentUser;
    else if (name == "HKEY_LOCAL_MACHINE" || name == "HKLM")
        root = RegRoot::LocalMachine;
    else if (name == "HKEY_CLASSES_ROOT" || name == "HKCR")
        root = RegRoot::ClassesRoot;
    else
        return false;
    return true;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& text, std::size_t& pos, std::string& out) {
    out.clear();
    // Starts just after the opening quote. A backslash as the last character is kept as itself;
    // the result is false when the text ends before the closing quote.
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < text.size()) c = text[++pos];
        out += c;
    }
    return false;
}

std::string HexBytes(const std::string& list) {
    std::string bytes;
    unsigned current = 0;
    int digits = 0;
    // A run of hex digits makes one byte and ends at any non-digit, such as a comma, a blank or a
    // leftover backslash, so "00,ff" gives the bytes 00 and ff. Doubled separators add no empty
    // bytes, because a byte is pushed only when digits were seen.
    for (char c : list) {
        const int nibble = HexDigitValue(c);
        if (nibble < 0) {
            if (digits) bytes += static_cast<char>(current);
            current = 0;
            digits = 0;
            continue;
        }
        current = current * 16 + static_cast<unsigned>(nibble);
        ++digits;
    }
    if (digits) bytes += static_cast<char>(current);
    return bytes;
}

std::string WithoutTerminator(std::string utf16) {
    // Removes every trailing pair of zero bytes, so the terminator and any zero padding are both
    // gone before conversion.
    while (utf16.size() >= 2 && utf16[utf16.size() - 1] == 0 && utf16[utf16.size() - 2] == 0)
        utf16.resize(utf16.size() - 2);
    return utf16;
}

std::string WithoutZeroBytes(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

bool ParseValueData(const std::string& data, RegValue& value, RegForm form) {
    if (!data.empty() && data[0] == '"') {
        std::size_t pos = 0;
        value.type = regtype::String;
        return ReadQuoted(data, pos, value.data);
    }
    if (data.rfind("dword:", 0) == 0) {
        // The leading "0" makes an empty or non-hex text read as zero instead of throwing; a
        // number beyond unsigned long throws out_of_range, which ParseRegFile catches. Only the
        // low four bytes are kept, little-endian.
        unsigned long number = std::stoul("0" + data.substr(6), nullptr, 16);
        value.type = regtype::DWord;
        value.data.clear();
        for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    if (data.rfind("hex", 0) != 0) return false;
    std::size_t colon = data.find(':');
    if (colon == std::string::npos) return false;
    value.type = regtype::Binary;
    // The type in parentheses is read in hexadecimal up to the closing parenthesis, so "hex(b):"
    // is type 11, and plain "hex:" stays Binary. A missing number makes std::stoi throw, and the
    // caller skips the line.
    if (data[3] == '(') value.type = std::stoi(data.substr(4), nullptr, 16);
    value.data = HexBytes(data.substr(colon + 1));
    if (value.type == regtype::String || value.type == regtype::ExpandString) {
        // The header decides how string bytes are read: the editor's form holds UTF-16LE, REGEDIT4
        // single bytes of the stored character set, and each loses its zero terminator first.
        value.data = form == RegForm::Unicode ? Utf16LeToUtf8(WithoutTerminator(value.data))
                                              : StoredTextToUtf8(WithoutZeroBytes(value.data));
    }
    return true;
}

// The logical lines of the file: continuation lines joined, line ends removed.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    // The loop also runs once with pos equal to the text size, so a text ending in a line break
    // yields a final empty line, and an empty text yields one empty line.
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line that ends in a backslash goes on in the next line: the backslash is removed and
        // the next line is appended without its leading blanks, matching what HexText writes.
        bool continues = !current.empty() && current.back() == '\\';
        if (continues) {
            current.pop_back();
            current += line.substr(std::min(line.find_first_not_of(' '), line.size()));
        } else {
            // Nothing is pushed on the first pass, when current is still empty; each line is
            // pushed only once the next line shows that it does not continue.
            if (pos != 0) lines.push_back(current);
            current = line;
        }
        pos = end + 1;
    }
    lines.push_back(current);
    return lines;
}

// The file's text without a byte-order mark, UTF-16 converted to UTF-8.
std::string Utf8Text(const std::string& bytes) {
    // UTF-16LE is recognised only by its byte-order mark; any other text is kept as bytes, minus a
    // UTF-8 mark.
    if (bytes.starts_with(kUtf16LeMark))
        return Utf16LeToUtf8(std::string_view(bytes).substr(kUtf16LeMark.size()));
    if (bytes.starts_with(kUtf8Mark)) return bytes.substr(kUtf8Mark.size());
    return bytes;
}

// The form the header line names; editors leave blanks after it now and then.
std::optional<RegForm> FormOfHeader(const std::string& line) {
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // header is empty and matches neither form.
    const std::string header = line.substr(0, line.find_last_not_of(" \t") + 1);
    if (header == kRegFileHeader) return RegForm::Unicode;
    if (header == kRegedit4Header) return RegForm::Regedit4;
    return std::nullopt;
}

bool ParseKeyLine(const std::string& line, RegStatement& statement) {
    // The last ']' closes the name, so a key name that contains ']' is kept whole and any text
    // after the final bracket is ignored.
    std::size_t close = line.rfind(']');
    if (close == std::string::npos) return false;
    std::string inner = line.substr(1, close - 1);
    statement.kind = RegStatement::CreateKey;
    if (!inner.empty() && inner[0] == '-') {
        statement.kind = RegStatement::DeleteKey;
        inner.erase(0, 1);
    }
    std::size_t slash = inner.find('\\');
    // The root is the text before the first backslash; with no backslash the statement names the
    // root itself with an empty path.
    statement.path = slash == std::string::npos ? std::string() : inner.substr(slash + 1);
    // An over-deep key is reported as not understood, so ParseRegFile also skips the value lines
    // under it.
    if (SplitKeyPath(statement.path).size() > kMaxKeyDepth) return false;
    return ParseRoot(inner.substr(0, slash), statement.root);
}

}  // namespace

void AppendKeyText(std::string& out, const std::string& fullPath, const KeyNode& key,
                   bool recursive) {
    out += "[" + fullPath + "]" + kLineEnd;
    for (const auto& [lowered, named] : key.values) {
        out += named.name.empty() ? std::string("@") : Quoted(named.name);
        out += "=" + ValueText(named.value) + kLineEnd;
    }
    // Each key block ends with an empty line, and its sub-keys follow it, each under the parent's
    // full path joined to the sub-key's stored name.
    out += kLineEnd;
    if (!recursive) return;
    for (const auto& [lowered, sub] : key.subKeys)
        AppendKeyText(out, fullPath + "\\" + sub->name, *sub, true);
}

bool ParseRegFile(const std::string& bytes, std::vector<RegStatement>& statements) {
    const std::string text = Utf8Text(bytes);
    // Only the first physical line is checked for the header, which is why the statements start at
    // index 1 of the logical lines.
    const std::optional<RegForm> form = FormOfHeader(text.substr(0, text.find_first_of("\r\n")));
    if (!form) return false;
    const std::vector<std::string> lines = LogicalLines(text);
    bool inKey = false;
    RegStatement key{};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // REGEDIT4 files, the Windows program's and lines edited by hand may hold the system's
        // single-byte character set instead of UTF-8.
        const std::string line = StoredTextToUtf8(lines[i]);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            bool understood = ParseKeyLine(line, key);
            // Value lines belong to the last understood key header. After a deletion header, or
            // one that could not be read, they are skipped until the next header that creates a
            // key.
            inKey = understood && key.kind == RegStatement::CreateKey;
            if (understood) statements.push_back(key);
            continue;
        }
        if (!inKey) continue;
        // Each value starts as a copy of its key statement, so it takes the key's root and path;
        // key.valueName is never set, which leaves "@" with the empty default name.
        RegStatement value = key;
        std::size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] != '"' || !ReadQuoted(line, pos, value.valueName)) {
            continue;
        }
        // The '=' must follow the name directly; a blank before it makes the line unreadable.
        if (pos >= line.size() || line[pos] != '=') continue;
        std::string data = line.substr(pos + 1);
        // A data part of just "-" deletes that value instead of setting it.
        if (data == "-") {
            value.kind = RegStatement::DeleteValue;
        } else {
            value.kind = RegStatement::SetValue;
            try {
                if (!ParseValueData(data, value.value, *form)) continue;
            } catch (const std::exception&) {
                continue;  // a malformed number: the line is skipped like the editor does
            }
        }
        statements.push_back(value);
    }
    return true;
}

void ApplyStatement(KeyNode& root, const RegStatement& s) {
    switch (s.kind) {
        case RegStatement::CreateKey:
            CreateKey(root, s.path);
            break;
        case RegStatement::DeleteKey: {
            std::vector<std::string> parts = SplitKeyPath(s.path);
            // An empty path names the root itself, which is never deleted; a missing key along the
            // way ends the statement without change.
            if (parts.empty()) break;
            std::string last = parts.back();
            parts.pop_back();
            KeyNode* parent = &root;
            for (const std::string& part : parts) {
                auto it = parent->subKeys.find(part);
                if (it == parent->subKeys.end()) return;
                parent = it->second.get();
            }
            parent->subKeys.erase(last);
            break;
        }
        case RegStatement::SetValue: {
            KeyNode& key = CreateKey(root, s.path);
            auto [it, inserted] =
                key.values.try_emplace(s.valueName, NamedValue{s.valueName, s.value});
            // A value that already exists keeps its stored NamedValue, name spelling included, and
            // takes only the new type and data.
            if (!inserted) it->second.value = s.value;
            break;
        }
        case RegStatement::DeleteValue:
            if (KeyNode* key = FindKey(root, s.path)) key->values.erase(s.valueName);
            break;
    }
}

}  // namespace orv
