/*
 * Converts an ABEntry to and from its fixed 447-byte record. On encode, each text field goes
 * through PutABField, and on decode through ReadField, at the offsets in record. The deleted flag
 * takes the last two bytes. Encoding starts from zero bytes, so the reserved area stays zero.
 */
#include "addressbook/ab_entry.h"

#include <cstdint>

#include "core/helpers.h"
#include "core/text_codec.h"

namespace orv::addressbook {

namespace {

constexpr std::uint16_t kDeletedMark = 0xFFFF;

std::string ReadField(std::string_view record, std::size_t offset, std::size_t width) {
    std::string_view field = record.substr(offset, width);
    // Cutting at the first zero byte makes a never-written field read as empty; substr clamps, so
    // a short record yields a shorter or empty field instead of throwing.
    field = field.substr(0, field.find('\0'));
    return Trim(StoredTextToUtf8(field));
}

}  // namespace

// The record must already span offset + width bytes, as EncodeABEntry's zero-filled string does;
// the blanks make a shorter text fill its whole width.
void PutABField(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
    std::string field = CutUtf8(text, width);
    field.resize(width, ' ');
    record.replace(offset, width, field);
}

std::string EncodeABEntry(const ABEntry& entry) {
    using namespace record;
    std::string bytes(kSize, '\0');
    PutABField(bytes, kNameOffset, kNameWidth, entry.name);
    PutABField(bytes, kMailOffset, kMailWidth, entry.mail);
    PutABField(bytes, kAddressOffset, kAddressWidth, entry.address);
    PutABField(bytes, kPhoneOffset, kPhoneWidth, entry.phone);
    PutABField(bytes, kMobileOffset, kMobileWidth, entry.mobile);
    PutABField(bytes, kCommentsOffset, kCommentsWidth, entry.comments);
    // The mark is written low byte first, so a deleted entry stores two 0xFF bytes.
    const std::uint16_t deleted = entry.deleted ? kDeletedMark : 0;
    bytes[kDeletedOffset] = static_cast<char>(deleted & 0xFF);
    bytes[kDeletedOffset + 1] = static_cast<char>(deleted >> 8);
    return bytes;
}

ABEntry DecodeABEntry(std::string_view bytes) {
    using namespace record;
    ABEntry entry;
    entry.name = ReadField(bytes, kNameOffset, kNameWidth);
    entry.mail = ReadField(bytes, kMailOffset, kMailWidth);
    entry.address = ReadField(bytes, kAddressOffset, kAddressWidth);
    entry.phone = ReadField(bytes, kPhoneOffset, kPhoneWidth);
    entry.mobile = ReadField(bytes, kMobileOffset, kMobileWidth);
    entry.comments = ReadField(bytes, kCommentsOffset, kCommentsWidth);
    // Any value but 0 counts as deleted, as the list of all entries skips it.
    entry.deleted = bytes[kDeletedOffset] != '\0' || bytes[kDeletedOffset + 1] != '\0';
    return entry;
}

}  // namespace orv::addressbook
