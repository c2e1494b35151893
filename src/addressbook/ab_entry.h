// One address-book entry and its 447-byte record in an address folder file (".adb"). Text
// fields are UTF-8, cut on a character boundary to their byte width and padded with blanks;
// a field that is not valid UTF-8 was written by the Windows program and is read as
// Windows-1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::addressbook {

struct ABEntry {
    std::string name;
    std::string mail;
    std::string address;  // several lines, separated by CR LF
    std::string phone;
    std::string mobile;
    std::string comments;
    bool deleted = false;

    bool operator==(const ABEntry&) const = default;
};

// The record layout: byte offsets and widths of the fields.
namespace record {
inline constexpr std::size_t kSize = 447;
inline constexpr std::size_t kNameOffset = 0, kNameWidth = 60;
inline constexpr std::size_t kMailOffset = 60, kMailWidth = 75;
inline constexpr std::size_t kAddressOffset = 135, kAddressWidth = 150;
// Not used; always written as zero bytes.
inline constexpr std::size_t kReservedOffset = 285, kReservedWidth = 100;
inline constexpr std::size_t kPhoneOffset = 385, kPhoneWidth = 20;
inline constexpr std::size_t kMobileOffset = 405, kMobileWidth = 20;
inline constexpr std::size_t kCommentsOffset = 425, kCommentsWidth = 20;
// 16-bit little-endian: 0 live, -1 deleted.
inline constexpr std::size_t kDeletedOffset = 445;
}  // namespace record

// The record of an entry: every text field set (cut and padded with blanks), Reserved zero.
std::string EncodeABEntry(const ABEntry& entry);
// The entry of a record of exactly record::kSize bytes. Blanks are trimmed at both ends; a
// field's zero bytes (never set) end its text.
ABEntry DecodeABEntry(std::string_view record);
// Writes text into the field at offset: cut to width on a character boundary, padded with
// blanks.
void PutABField(std::string& record, std::size_t offset, std::size_t width, std::string_view text);

}  // namespace orv::addressbook
