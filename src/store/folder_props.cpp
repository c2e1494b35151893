/*
 * Reads and changes the counts and flags of a folder's header record, record 1 of its index, by
 * reading the whole record, changing one field and writing it back, all under the folder lock.
 * Unread and NoRealMail are numbers, Unused is decimal text and Expanded is a flag. The unguarded
 * functions throw ProgramError; the outer ones of the same names run them as a Procedure step.
 */
#include "store/folder_props.h"

#include "core/error_convention.h"
#include "core/helpers.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/save_mail.h"

namespace orv {

namespace {

// Unknown makes an unrecognised name a no-op in every switch.
enum class Prop { Unread, NoRealMail, Unused, Expanded, Unknown };

Prop ParseProp(const std::string& property) {
    if (EqualsNoCase(property, "Unread")) return Prop::Unread;
    if (EqualsNoCase(property, "NoRealMail")) return Prop::NoRealMail;
    if (EqualsNoCase(property, "Unused")) return Prop::Unused;
    if (EqualsNoCase(property, "Expanded")) return Prop::Expanded;
    return Prop::Unknown;
}

std::int32_t UnusedOf(const SaveMail& header) {
    // Unused is stored as text, so it is parsed and narrowed to 32 bits.
    return static_cast<std::int32_t>(ValLong(header.text(field::Unused)));
}

// The header record of an existing index; a record of zero bytes when it is incomplete.
SaveMail ReadHeaderOrZero(const std::string& indexPath) {
    SaveMail header;
    // An incomplete header gives way to a default record, so the caller writes a whole record that
    // holds only the new value.
    if (!ReadRecord(indexPath, 1, header)) header = SaveMail();
    return header;
}

}  // namespace

namespace unguarded {

std::int32_t GetFolderProp(const std::string& fileName, const std::string& property) {
    FolderLock lock(FolderLock::Mode::Shared);
    const std::string path = IndexPath(fileName);
    const Prop prop = ParseProp(property);
    // A missing index reports Expanded as 1 and every other property as 0.
    if (!FileExists(path)) return prop == Prop::Expanded ? 1 : 0;
    SaveMail header;
    // An index shorter than one record gives 0 for every property, Expanded included.
    if (!ReadRecord(path, 1, header)) return 0;
    switch (prop) {
        case Prop::Unread:
            return header.number(field::Unread);
        case Prop::NoRealMail:
            return header.number(field::NoRealMail);
        case Prop::Unused:
            return UnusedOf(header);
        case Prop::Expanded:
            return header.flag(field::Expanded) ? 1 : 0;
        case Prop::Unknown:
            break;
    }
    return 0;
}

void SetFolderProp(const std::string& fileName, const std::string& property, std::int32_t value) {
    FolderLock lock;
    const std::string path = IndexPath(fileName);
    // Returning here keeps WriteRecord's O_CREAT from making an index that did not exist.
    if (!FileExists(path)) return;
    SaveMail header = ReadHeaderOrZero(path);
    switch (ParseProp(property)) {
        case Prop::Unread:
            header.setNumber(field::Unread, value);
            break;
        case Prop::NoRealMail:
            header.setNumber(field::NoRealMail, value);
            break;
        case Prop::Unused:
            header.setText(field::Unused, std::to_string(value));
            break;
        case Prop::Expanded:
            header.setFlag(field::Expanded, value != 0);
            break;
        case Prop::Unknown:
            break;
    }
    // The record is written back even for an unknown property.
    WriteRecord(path, 1, header);
}

void IncFolderProp(const std::string& fileName, const std::string& property,
                   std::int32_t increment) {
    FolderLock lock;
    const std::string path = IndexPath(fileName);
    if (!FileExists(path)) return;
    SaveMail header;
    // An incomplete header is replaced by a default record, and the increment is not applied.
    if (!ReadRecord(path, 1, header)) {
        WriteRecord(path, 1, SaveMail());
        return;
    }
    switch (ParseProp(property)) {
        case Prop::Unread:
            header.setNumber(field::Unread, header.number(field::Unread) + increment);
            break;
        case Prop::NoRealMail:
            header.setNumber(field::NoRealMail, header.number(field::NoRealMail) + increment);
            break;
        case Prop::Unused: {
            // Non-negative numbers carry a leading blank where a sign would stand.
            const std::int32_t unused = UnusedOf(header) + increment;
            header.setText(field::Unused, (unused >= 0 ? " " : "") + std::to_string(unused));
            break;
        }
        // Expanded is a flag, so adding to it changes nothing, though the header is still
        // rewritten.
        case Prop::Expanded:
        case Prop::Unknown:
            break;
    }
    WriteRecord(path, 1, header);
}

}  // namespace unguarded

void CreateNewDataFile(const std::string& fileName) {
    Procedure proc;
    proc.run([&] { proc.step([&] { EnsureIndex(fileName); }); });
}

std::int32_t GetFolderProp(const std::string& fileName, const std::string& property) {
    Procedure proc;
    std::int32_t result = 0;
    proc.run([&] { proc.step([&] { result = unguarded::GetFolderProp(fileName, property); }); });
    return result;
}

void SetFolderProp(const std::string& fileName, const std::string& property, std::int32_t value) {
    Procedure proc;
    proc.run([&] { proc.step([&] { unguarded::SetFolderProp(fileName, property, value); }); });
}

void IncFolderProp(const std::string& fileName, const std::string& property,
                   std::int32_t increment) {
    Procedure proc;
    proc.run([&] { proc.step([&] { unguarded::IncFolderProp(fileName, property, increment); }); });
}

}  // namespace orv
