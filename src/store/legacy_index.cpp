/*
 * Reads a folder's legacy index and turns it into records of the current index. LegacyIndex reads
 * each part file at most once and caches it, including a part that is missing or unreadable. Every
 * lookup first finds the message's part by scanning from part 0. RecordOfLegacy builds one record
 * from those lookups. ConvertFolder walks the messages from 1 under the folder lock, appends a
 * record for each live one and yields to the desktop about once a second. LegacyFolders finds the
 * folders still waiting for conversion.
 */
#include "store/legacy_index.h"

#include <map>
#include <optional>

#include "core/atomic_file.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "core/settings/ini_reader.h"
#include "core/text_codec.h"
#include "store/folder_file_set.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/save_mail.h"

namespace orv {

namespace {

// The longest stretch, in desktop().tick() units, that ConvertFolder works before it yields.
constexpr std::int64_t kYieldEveryMs = 1000;

using Section = IniSection;
using Sections = IniSections;

// The sections of a legacy index part, its values (written by the Windows program) as UTF-8.
Sections ParseLegacyIndex(const std::string& text) {
    Sections sections = ParseIniText(text);
    for (auto& [name, section] : sections) {
        // Only the values are converted to UTF-8; section and key names stay as parsed.
        for (auto& [key, value] : section) value = StoredTextToUtf8(value);
    }
    return sections;
}

// The parts of one folder's legacy index, each read once.
class LegacyIndex {
  public:
    explicit LegacyIndex(std::string base) : base_(std::move(base)) {}

    // The part holding message n, as GetFileByMessage finds it.
    int partOf(int n) {
        // The scan has no upper bound and ends at the first matching or missing part. For example,
        // if message 5's section in part 0 has only a Subject but part 1's has a MID, the result
        // is 1. If parts 0 and 1 exist and neither matches, the result is 2.
        for (int part = 0;; ++part) {
            const std::optional<Sections>& sections = load(part);
            if (!sections) return part;
            const Section* message = find(*sections, n);
            if (message && (!value(*message, "MID").empty() || ValLong(value(*message, "Start")) ||
                            ValLong(value(*message, "Length"))))
                return part;
        }
    }

    // The value of key for message n, "" when missing.
    std::string get(int n, const std::string& key) {
        // Every get rescans from part 0, but the loads are cached. When partOf lands on a missing
        // part, this yields nothing and get returns "".
        const std::optional<Sections>& sections = load(partOf(n));
        if (!sections) return {};
        const Section* message = find(*sections, n);
        return message ? value(*message, key) : std::string();
    }

  private:
    static const Section* find(const Sections& sections, int n) {
        auto it = sections.find("message" + std::to_string(n));
        return it == sections.end() ? nullptr : &it->second;
    }
    // The key is matched through LCase, and a missing key gives "", the same as an empty value.
    static std::string value(const Section& section, const std::string& key) {
        auto it = section.find(LCase(key));
        return it == section.end() ? std::string() : it->second;
    }

    const std::optional<Sections>& load(int part) {
        auto it = parts_.find(part);
        if (it != parts_.end()) return it->second;
        std::optional<Sections> sections;
        std::string text;
        // A part that cannot be read is cached as absent, just like a missing one, so it also ends
        // partOf's scan.
        if (ReadWholeFile(LegacyIndexPath(base_, part), text)) sections = ParseLegacyIndex(text);
        // std::map keeps references valid across later insertions, so the returned reference stays
        // good while this LegacyIndex lives.
        return parts_.emplace(part, std::move(sections)).first->second;
    }

    std::string base_;
    std::map<int, std::optional<Sections>> parts_;
};

// The record of message n of the legacy index, as the current index stores it.
SaveMail RecordOfLegacy(LegacyIndex& legacy, int n) {
    SaveMail record;
    auto text = [&](TextField f, const char* key) {
        // Text fields are cut to their field size; RDate below is stored without shortening.
        record.setText(f, ShortenString(legacy.get(n, key), f.size));
    };
    record.setNumber(field::Start, static_cast<std::int32_t>(ValLong(legacy.get(n, "Start"))));
    record.setNumber(field::Length, static_cast<std::int32_t>(ValLong(legacy.get(n, "Length"))));
    text(field::Subject, "Subject");
    text(field::From, "From");
    text(field::To, "To");
    text(field::Date, "Date");
    text(field::MID, "MID");
    text(field::XUnsent, "XUnsent");
    record.setText(field::RDate, legacy.get(n, "RDate"));
    record.setFlag(field::Read, ValLong(legacy.get(n, "Read")) != 0);
    record.setFlag(field::Attachment, ValLong(legacy.get(n, "Attachment")) != 0);
    // Deleted messages never reach here because ConvertFolder skips them.
    record.setFlag(field::Deleted, false);
    return record;
}

}  // namespace

std::string LegacyIndexPath(const std::string& base, int part) {
    // For example, base "inbox" gives DataPath("inbox.ind") for part 0 and DataPath("inbox.ind2")
    // for part 2.
    return DataPath(base + ".ind" + (part == 0 ? std::string() : std::to_string(part)));
}

std::string GetFileByMessage(int mailnumber, const std::string& path) {
    LegacyIndex legacy(path);
    return LegacyIndexPath(path, legacy.partOf(mailnumber));
}

int ConvertFolder(const std::string& folder) {
    FolderLock lock;
    EnsureIndex(folder);
    const std::string indexPath = IndexPath(folder);
    // Numbering continues after any records the index already has, so conversion appends rather
    // than replaces.
    int number = NextRecordNumber(indexPath);
    LegacyIndex legacy(folder);
    std::int64_t lastYield = desktop().tick();
    int appended = 0;
    for (int n = 1;; ++n) {
        // The first message with none of the three keys ends the conversion, even if later
        // sections exist.
        const bool known = !legacy.get(n, "MID").empty() || !legacy.get(n, "From").empty() ||
                           !legacy.get(n, "Date").empty();
        if (!known) break;
        if (ValLong(legacy.get(n, "X-Deleted")) == 0) {
            // This is checked before each write, so the records written before the throw stay in
            // the index.
            if (number > kLastMessageNumber) throw ProgramError(6, "Overflow");
            WriteRecord(indexPath, number++, RecordOfLegacy(legacy, n));
            ++appended;
        }
        if (desktop().tick() - lastYield > kYieldEveryMs) {
            desktop().yield();
            lastYield = desktop().tick();
        }
    }
    // The index is flushed only once, after the last record.
    FlushToDisk(indexPath);
    return appended;
}

std::vector<std::string> LegacyFolders() {
    std::vector<std::string> folders;
    for (const std::string& name : DataFolderFileNames()) {
        if (!EndsWithNoCase(name, ".ind")) continue;
        // Only part 0's file ends in ".ind", so "inbox.ind1" never matches. "inbox.ind" gives the
        // base "inbox".
        const std::string base = name.substr(0, name.size() - 4);
        if (!FileExists(IndexPath(base))) folders.push_back(base);
    }
    return folders;
}

}  // namespace orv
