/*
 * Reads and writes single fields of a message's index record by property name, matched without
 * regard to case. A field holding the overflow marker is answered from the headers of the message
 * source in the folder's data file. WriteMessageProperty keeps the folder lock from reading the
 * record to writing it back, so the change is one read-modify-write under one lock.
 */
#include "store/message_props.h"

#include <cmath>
#include <optional>
#include <utility>

#include "core/error_convention.h"
#include "core/helpers.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

// Seven text fields are known by name, so "start", "length" and the flags give nullopt here and
// are handled by the callers' own branches.
std::optional<TextField> TextFieldNamed(const std::string& property) {
    static const std::pair<const char*, TextField> kFields[] = {
        {"subject", field::Subject}, {"from", field::From},   {"to", field::To},
        {"date", field::Date},       {"rdate", field::RDate}, {"mid", field::MID},
        {"xunsent", field::XUnsent},
    };
    for (const auto& [name, f] : kFields)
        if (EqualsNoCase(property, name)) return f;
    return std::nullopt;
}

// Three flags are readable by name; SetField writes only read and deleted, so "attachment" can be
// read but not set.
std::optional<std::size_t> FlagNamed(const std::string& property) {
    if (EqualsNoCase(property, "read")) return field::Read;
    if (EqualsNoCase(property, "attachment")) return field::Attachment;
    if (EqualsNoCase(property, "deleted")) return field::Deleted;
    return std::nullopt;
}

// The header that answers a "[SMF]" field: the index calls the Message-ID "MID".
std::string HeaderNameFor(const std::string& property) {
    // Only the exact spelling "MID" is mapped; any other name, "mid" included, is used unchanged
    // as the header name.
    return property == "MID" ? "Message-ID" : property;
}

std::string HeaderFromSource(int mailnumber, const SaveMail& record, const std::string& path,
                             const std::string& header) {
    return GetMailHeader(ReadMessageSource(path, mailnumber, record), header);
}

// nearbyint rounds in the current rounding mode, so if Val gives 12.5 the default
// round-to-nearest-even yields 12.
std::int32_t RoundedNumber(const std::string& value) {
    return static_cast<std::int32_t>(std::nearbyint(Val(value)));
}

void SetField(SaveMail& record, const std::string& property, const std::string& value) {
    // Text fields other than RDate are shortened to their field size. Unknown names and
    // "attachment" leave the record unchanged.
    if (auto f = TextFieldNamed(property)) {
        // RDate is cut, never replaced by the marker.
        record.setText(*f,
                       f->offset == field::RDate.offset ? value : ShortenString(value, f->size));
    } else if (EqualsNoCase(property, "start")) {
        record.setNumber(field::Start, RoundedNumber(value));
    } else if (EqualsNoCase(property, "length")) {
        record.setNumber(field::Length, RoundedNumber(value));
    } else if (EqualsNoCase(property, "read")) {
        // Any value that Val reads as nonzero sets the flag, and zero clears it.
        record.setFlag(field::Read, Val(value) != 0);
    } else if (EqualsNoCase(property, "deleted")) {
        record.setFlag(field::Deleted, Val(value) != 0);
    }
}

}  // namespace

// Numbers and flags are turned into text here, while text fields come back padded; GetDFValue
// trims them.
std::string GetValueFromRecord(const std::string& property, const SaveMail& record) {
    if (EqualsNoCase(property, "start")) return std::to_string(record.start());
    if (EqualsNoCase(property, "length")) return std::to_string(record.length());
    if (auto f = TextFieldNamed(property)) return record.text(*f);
    if (auto flag = FlagNamed(property)) return record.flag(*flag) ? "1" : "0";
    return "";
}

std::string GetDFValue(const std::string& property, const SaveMail& record,
                       const std::string& path) {
    std::string value = Trim(GetValueFromRecord(property, record));
    // The source is consulted only when the trimmed field equals the marker exactly.
    if (value != kSmfMarker) return value;
    return GetMailHeaderFromFile(record.start(), record.length(), path, HeaderNameFor(property));
}

std::string GetMessageProperty(int mailnumber, const std::string& property,
                               const std::string& path) {
    Procedure proc;
    std::string result;
    proc.run([&] {
        SaveMail record;
        bool found = false;
        // A number below 1 is never looked up, and found stays false when ReadRecord reports no
        // such record.
        proc.step(
            [&] { found = mailnumber >= 1 && ReadRecord(IndexPath(path), mailnumber, record); });
        if (!found) return;
        proc.step([&] {
            // CC and BCC have no record field, so these exact spellings always read the header
            // from the source.
            if (property == "CC" || property == "BCC") {
                result = HeaderFromSource(mailnumber, record, path, property);
                return;
            }
            // A source that cannot be read leaves the result empty, never the marker.
            std::string value = GetValueFromRecord(property, record);
            if (Trim(value) == kSmfMarker)
                value = HeaderFromSource(mailnumber, record, path, HeaderNameFor(property));
            result = std::move(value);
        });
    });
    return result;
}

void WriteMessageProperty(int mailnumber, const std::string& property, const std::string& value,
                          const std::string& path) {
    Procedure proc;
    proc.run([&] {
        // The lock is taken inside a step so that a failure to get it is handled like any other
        // step; it is released when this lambda returns.
        std::optional<FolderLock> lock;  // held from the read to the write of the record
        proc.step([&] { lock.emplace(); });
        SaveMail record;
        bool found = false;
        // The index is ensured before the read, so a missing index is created and then simply
        // lacks the record, and nothing is written.
        proc.step([&] { EnsureIndex(path); });
        proc.step(
            [&] { found = mailnumber >= 1 && ReadRecord(IndexPath(path), mailnumber, record); });
        if (!found) return;
        // SetField works on the record read under the lock, outside any step.
        SetField(record, property, value);
        proc.step([&] { WriteRecord(IndexPath(path), mailnumber, record); });
    });
}

std::string GetMailHeaderFromFile(std::int64_t msgStart, std::int64_t msgLength,
                                  const std::string& folder, const std::string& property) {
    Procedure proc;
    std::string result;
    proc.run([&] {
        std::string source;
        // msgStart and msgLength are used as given, without checking them against the index.
        proc.step([&] { source = ReadData(DataFilePath(folder), msgStart, msgLength); });
        result = GetMailHeader(source, property);
    });
    return result;
}

}  // namespace orv
