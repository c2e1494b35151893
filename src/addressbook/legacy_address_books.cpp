/*
 * Converts address books in the older INI format into address folders. ParseIni turns the text
 * into sections and keys in lower case. IniValue looks values up, and WriteConverted lays each
 * named entry as a fixed-size record over the folder file's current bytes, then replaces the file
 * in one write. ConvertLegacyAddressBooks converts each file found, deletes the files in a bounded
 * number of passes and then rebuilds the entry list.
 */
#include "addressbook/legacy_address_books.h"

#include <filesystem>
#include <map>

#include "addressbook/ab_entry.h"
#include "addressbook/address_store.h"
#include "core/atomic_file.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/text_codec.h"
#include "store/folder_lock.h"

namespace orv::addressbook {

namespace {

namespace fs = std::filesystem;

// Deleting is repeated while a file remains, but not for ever.
constexpr int kDeleteAttempts = 10;

using IniSections = std::map<std::string, std::map<std::string, std::string>>;

// Only a matching pair of quotes is removed: a lone quote, or a value one character long, is
// returned unchanged.
std::string WithoutQuotes(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Sections and keys in lower case; values trimmed, enclosing quotes removed, as UTF-8.
IniSections ParseIni(const std::string& text) {
    IniSections sections;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        // A line from a file with CRLF endings may still end in '\r'; it is cut off and the rest
        // trimmed again.
        const std::string clean =
            line.ends_with('\r') ? Trim(line.substr(0, line.size() - 1)) : line;
        if (clean.empty() || clean[0] == ';') continue;
        if (clean[0] == '[') {
            // Takes the text between '[' and the first ']'; "[Address3]" gives "address3", and
            // without a ']' the rest of the line is taken. Keys that come before any header go
            // under the empty section name.
            section = LCase(Trim(clean.substr(1, clean.find(']') - 1)));
            continue;
        }
        const std::size_t equals = clean.find('=');
        // A line without '=' is neither a section nor a key and is ignored.
        if (equals == std::string::npos) continue;
        auto& keys = sections[section];
        const std::string key = LCase(Trim(clean.substr(0, equals)));
        // The first occurrence of a key counts, as the platform's INI reading has it.
        keys.emplace(key, StoredTextToUtf8(WithoutQuotes(Trim(clean.substr(equals + 1)))));
    }
    return sections;
}

std::string IniValue(const IniSections& sections, const std::string& section,
                     const std::string& key) {
    // Sections were stored in lower case, so the name is lowered here; keys are not, so callers
    // must pass them in lower case.
    const auto s = sections.find(LCase(section));
    if (s == sections.end()) return {};
    const auto k = s->second.find(key);
    return k == s->second.end() ? std::string() : k->second;
}

void WriteConverted(const std::string& adbPath, const IniSections& sections) {
    std::string bytes;
    // Starts from the folder file's current content, so a record this book does not write keeps
    // what was there.
    ReadWholeFile(adbPath, bytes);
    for (int n = 1; n <= kMaxRecordNumber; ++n) {
        const std::string section = "Address" + std::to_string(n);
        const std::string name = IniValue(sections, section, "name");
        // The numbering ends at the first gap, even when later sections exist.
        if (name.empty()) break;
        // The record stays as it was, but n still advances, so later entries keep their record
        // positions.
        if (name == kLegacyDeletedName) continue;
        std::string recordBytes(record::kSize, '\0');
        PutABField(recordBytes, record::kNameOffset, record::kNameWidth, name);
        PutABField(recordBytes, record::kMailOffset, record::kMailWidth,
                   IniValue(sections, section, "mail"));
        // Record n starts at (n - 1) * record::kSize; with a size of 100, record 3 would start at
        // byte 200.
        const std::size_t offset = static_cast<std::size_t>(n - 1) * record::kSize;
        // A file that is too short is extended with zeros, so a record beyond the end leaves
        // zero-filled records in any gap.
        if (bytes.size() < offset + record::kSize) bytes.resize(offset + record::kSize, '\0');
        bytes.replace(offset, record::kSize, recordBytes);
    }
    WriteFileAtomically(adbPath, bytes);
}

}  // namespace

void ConvertABFolder(const std::string& legacyPath) {
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            std::string text;
            // An unreadable legacy file is skipped without an error, and no folder is written for
            // it.
            if (!ReadWholeFile(legacyPath, text)) return;
            // The folder takes the file's stem: "Friends.oab" becomes the folder "Friends".
            const std::string name = fs::path(legacyPath).stem().string();
            FolderLock lock;
            WriteConverted(AddressFolderPath(name), ParseIni(text));
        });
    });
}

std::vector<std::string> LegacyAddressBooks() {
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(DataFolder(), ec)) {
        const std::string file = item.path().filename().string();
        if (file.size() > 4 && EndsWithNoCase(file, ".oab") && item.is_regular_file(ec))
            paths.push_back(item.path().string());
    }
    return paths;
}

int ConvertLegacyAddressBooks() {
    const std::vector<std::string> legacy = LegacyAddressBooks();
    if (legacy.empty()) return 0;
    for (const std::string& path : legacy) ConvertABFolder(path);
    // Each pass removes every legacy file still listed, ignoring errors, and the passes stop once
    // none remain. A file that cannot be removed is still there after kDeleteAttempts passes.
    for (int attempt = 0; attempt < kDeleteAttempts && !LegacyAddressBooks().empty(); ++attempt) {
        std::error_code ec;
        for (const std::string& path : LegacyAddressBooks()) fs::remove(path, ec);
    }
    RefreshAllABEntries();
    // The count is taken before conversion, so it includes files that could not be read.
    return static_cast<int>(legacy.size());
}

}  // namespace orv::addressbook
