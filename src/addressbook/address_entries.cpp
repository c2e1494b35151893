/*
 * Builds recipient texts from entries, searches an entry's fields, and turns a plain address file
 * into entries. ReadAddressFile converts the file to UTF-8 and splits it with SplitLines, keeping
 * only lines containing "@". It then chooses a separator with GuessSeparator and an address column
 * with GuessAddressColumn, and reads each row into one entry.
 */
#include "addressbook/address_entries.h"

#include <algorithm>
#include <array>

#include "core/text_codec.h"

namespace orv::addressbook {

namespace {

constexpr std::size_t kCountedColumns = 10;

std::string WithoutEnclosingQuotes(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // Dropping a CR before the LF lets CR LF and LF files split alike; quotes enclosing the
        // whole line go before any splitting.
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(WithoutEnclosingQuotes(std::move(line)));
        pos = end + 1;
    }
    return lines;
}

// Always returns at least one field: a line without the separator gives itself, and "a,,b" gives
// "a", "", "b".
std::vector<std::string> SplitAt(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = line.find(separator, pos);
        fields.push_back(line.substr(pos, end - pos));
        if (end == std::string::npos) return fields;
        pos = end + 1;
    }
}

std::size_t LinesWith(const std::vector<std::string>& lines, char c) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [c](const std::string& line) { return line.find(c) != std::string::npos; }));
}

char GuessSeparator(const std::vector<std::string>& lines) {
    const std::size_t semicolons = LinesWith(lines, ';');
    const std::size_t commas = LinesWith(lines, ',');
    const std::size_t tabs = LinesWith(lines, '\t');
    char separator = ',';
    // Ties go to ';' over ',' and to TAB over both. Commas in 3 lines, semicolons in 1 and tabs in
    // 0 give ','; no lines at all give TAB.
    if (semicolons >= commas) separator = ';';
    if (tabs >= semicolons && tabs >= commas) separator = '\t';
    return separator;
}

// 0-based: the first column with "@" in the most lines.
std::size_t GuessAddressColumn(const std::vector<std::vector<std::string>>& rows) {
    std::array<std::size_t, kCountedColumns> counts{};
    for (const auto& fields : rows) {
        for (std::size_t i = 0; i < std::min(fields.size(), kCountedColumns); ++i)
            if (fields[i].find('@') != std::string::npos) ++counts[i];
    }
    // max_element returns the first of equal counts, so with no "@" counted the address column is
    // 0.
    return static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) -
                                    counts.begin());
}

}  // namespace

std::string RecipientOf(const ABEntry& entry) {
    return "\"" + entry.name + "\" <" + entry.mail + ">";
}

std::string JoinRecipients(const std::vector<std::string>& recipients) {
    std::string text;
    for (const std::string& recipient : recipients) text += "; " + recipient;
    // Every recipient got a "; " prefix, so the first two bytes are dropped: "a" and "b" give "a;
    // b".
    return text.empty() ? text : text.substr(2);
}

std::string AppendRecipients(const std::string& boxText,
                             const std::vector<std::string>& recipients) {
    const std::string added = JoinRecipients(recipients);
    if (added.empty()) return boxText;
    return boxText.empty() ? added : boxText + "; " + added;
}

bool EntryContains(const ABEntry& entry, const std::string& text) {
    // An empty text is found in every field, so it matches any entry.
    const std::string wanted = LowerCaseUtf8(text);
    for (const std::string* field :
         {&entry.name, &entry.mail, &entry.address, &entry.phone, &entry.mobile, &entry.comments}) {
        if (LowerCaseUtf8(*field).find(wanted) != std::string::npos) return true;
    }
    return false;
}

std::vector<ABEntry> ReadAddressFile(const std::string& text) {
    std::vector<std::string> lines = SplitLines(StoredTextToUtf8(text));
    std::erase_if(lines,
                  [](const std::string& line) { return line.find('@') == std::string::npos; });
    const char separator = GuessSeparator(lines);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) rows.push_back(SplitAt(line, separator));
    const std::size_t addressColumn = GuessAddressColumn(rows);
    const std::size_t nameColumn = addressColumn == 0 ? 1 : 0;

    std::vector<ABEntry> entries;
    // Declared outside the loop so a single-field row keeps the previous row's name; a first row
    // with one field has an empty name.
    ABEntry entry;
    for (const auto& fields : rows) {
        if (fields.size() >= 2 && nameColumn < fields.size())
            entry.name = WithoutEnclosingQuotes(fields[nameColumn]);
        // A line too short for the address column holds its address last.
        const std::size_t column = std::min(addressColumn, fields.size() - 1);
        entry.mail = WithoutEnclosingQuotes(fields[column]);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace orv::addressbook
