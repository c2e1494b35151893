#include "addressbook/contacts_csv.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/helpers.h"
#include "core/text_codec.h"

namespace orv::addressbook {

namespace {

const std::string kCrLf = "\r\n";
const std::string kByteOrderMark = "\xEF\xBB\xBF";

using Row = std::vector<std::string>;

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Where the parser stands when a quoted field opens, to go back to when no quote closes it.
struct QuoteStart {
    std::size_t at;  // the opening quote
    std::size_t rows;
    Row row;
    std::string field;
};

// The rows of the text: fields split at the separator outside quotes, rows at line ends outside
// quotes (CR LF or LF); a quoted field keeps its line breaks. A quote opens a quoted field only
// at the start of a field, and only a quote followed by the separator, a line end or the end
// of the text closes it. A quote that no such quote closes stands for itself, so one stray
// quote cannot swallow the rest of the file into one field.
std::vector<Row> ParseCsv(const std::string& text, char separator) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false, rowStarted = false;
    std::optional<QuoteStart> open;
    const auto endsField = [&](std::size_t at) {
        return at >= text.size() || text[at] == separator || text[at] == '\r' || text[at] == '\n';
    };
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (quoted &&
            (i == text.size() || (text[i] == '"' && !endsField(i + 1) && text[i + 1] != '"'))) {
            // No proper end: read again from the opening quote, now a plain character.
            i = open->at;
            rows.resize(open->rows);
            row = open->row;
            field = open->field + '"';
            quoted = false;
            open.reset();
            continue;
        }
        if (i == text.size()) break;
        const char c = text[i];
        if (quoted) {
            if (c == '"' && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && field.empty()) {
            open = QuoteStart{i, rows.size(), row, field};
            quoted = rowStarted = true;
        } else if (c == separator) {
            row.push_back(std::move(field));
            field.clear();
            rowStarted = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (rowStarted || !field.empty()) {
                row.push_back(std::move(field));
                rows.push_back(std::move(row));
            }
            row.clear();
            field.clear();
            rowStarted = false;
        } else {
            field += c;
            rowStarted = true;
        }
    }
    if (rowStarted || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The file's text as UTF-8: UTF-16 with a byte-order mark (as spreadsheets save "Unicode
// text"), UTF-8 with or without one, else Windows-1252.
std::string TextOfFile(const std::string& bytes) {
    if (bytes.starts_with("\xFF\xFE")) return Utf16LeToUtf8(std::string_view(bytes).substr(2));
    if (bytes.starts_with("\xFE\xFF")) {
        std::string little = bytes.substr(2);
        for (std::size_t i = 0; i + 1 < little.size(); i += 2) std::swap(little[i], little[i + 1]);
        return Utf16LeToUtf8(little);
    }
    std::string utf8 = StoredTextToUtf8(bytes);
    if (utf8.starts_with(kByteOrderMark)) utf8.erase(0, kByteOrderMark.size());
    return utf8;
}

// Spreadsheets of some countries separate with ";" (or TAB); the header row tells.
char SeparatorOf(const std::string& text) {
    const std::string header = text.substr(0, text.find_first_of("\r\n"));
    for (const char separator : {',', ';', '\t'})
        if (header.find(separator) != std::string::npos) return separator;
    return ',';
}

// Header names without case, blanks, hyphens and underscores.
std::string HeaderKey(const std::string& header) {
    std::string key;
    for (const char c : LCase(Trim(header)))
        if (c != ' ' && c != '-' && c != '_') key += c;
    return key;
}

std::string* FieldOfHeader(ABEntry& entry, const std::string& header) {
    static const std::map<std::string, std::string ABEntry::*> fields = {
        {"name", &ABEntry::name},           {"fullname", &ABEntry::name},
        {"displayname", &ABEntry::name},    {"email", &ABEntry::mail},
        {"emailaddress", &ABEntry::mail},   {"mail", &ABEntry::mail},
        {"address", &ABEntry::address},     {"postaladdress", &ABEntry::address},
        {"homeaddress", &ABEntry::address}, {"phone", &ABEntry::phone},
        {"telephone", &ABEntry::phone},     {"homephone", &ABEntry::phone},
        {"mobile", &ABEntry::mobile},       {"mobilephone", &ABEntry::mobile},
        {"cellphone", &ABEntry::mobile},    {"comments", &ABEntry::comments},
        {"comment", &ABEntry::comments},    {"notes", &ABEntry::comments},
        {"note", &ABEntry::comments}};
    const auto found = fields.find(HeaderKey(header));
    return found == fields.end() ? nullptr : &(entry.*(found->second));
}

}  // namespace

std::string WriteContactsCsv(const std::vector<ABEntry>& entries) {
    std::string text = kCsvHeader + kCrLf;
    for (const ABEntry& e : entries) {
        text += CsvField(e.name) + "," + CsvField(e.mail) + "," + CsvField(e.address) + "," +
                CsvField(e.phone) + "," + CsvField(e.mobile) + "," + CsvField(e.comments) + kCrLf;
    }
    return text;
}

CsvContacts ReadContactsCsv(const std::string& text) {
    const std::string utf8 = TextOfFile(text);
    const std::vector<Row> rows = ParseCsv(utf8, SeparatorOf(utf8));
    CsvContacts result;
    ABEntry probe;
    const bool named =
        !rows.empty() &&
        std::any_of(rows.front().begin(), rows.front().end(), [&probe](const std::string& header) {
            std::string* field = FieldOfHeader(probe, header);
            return field == &probe.name || field == &probe.mail;
        });
    if (!named) {
        result.error = "The first line names no column \"Name\" or \"E-Mail\".";
        return result;
    }
    const Row& header = rows.front();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ABEntry entry;
        for (std::size_t i = 0; i < std::min(header.size(), rows[r].size()); ++i) {
            std::string* field = FieldOfHeader(entry, header[i]);
            if (field && field->empty()) *field = Trim(rows[r][i]);
        }
        result.entries.push_back(std::move(entry));
    }
    return result;
}

}  // namespace orv::addressbook
