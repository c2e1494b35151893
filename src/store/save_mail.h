// The two record kinds of a folder index: the 614-byte message record (SaveMail) and the
// header record (record 1) that caches the folder's counts. Both are kept as raw bytes so a
// record read and written back keeps every byte it had, including never-written fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

constexpr std::size_t kRecordSize = 614;
// Message numbers are 16-bit record numbers; the first message is record 2.
constexpr int kFirstMessageNumber = 2;
constexpr int kLastMessageNumber = 32767;

using RecordBytes = std::array<char, kRecordSize>;

// One fixed-width text field of a record.
struct TextField {
    std::size_t offset;
    std::size_t size;
};

namespace field {
constexpr std::size_t Start = 0;
constexpr std::size_t Length = 4;
constexpr TextField Subject{8, 100};
constexpr TextField From{108, 100};
constexpr TextField To{208, 255};
constexpr std::size_t Read = 463;
constexpr std::size_t Attachment = 465;
constexpr TextField Date{467, 30};
constexpr TextField RDate{497, 20};
constexpr TextField MID{517, 75};
constexpr TextField XUnsent{592, 20};
constexpr std::size_t Deleted = 612;

// Header record.
constexpr std::size_t Unread = 0;
constexpr std::size_t NoRealMail = 4;
constexpr TextField Unused{8, 100};
constexpr std::size_t Expanded = 463;
}  // namespace field

// A record's 614 bytes read where they lie, without a copy: the reading side of SaveMail.
class RecordView {
  public:
    explicit RecordView(const char* bytes) : bytes_(bytes) {}

    std::int32_t number(std::size_t offset) const;
    bool flag(std::size_t offset) const;  // any non-zero value is true
    // The flag's stored 16-bit value: 0 or -1 when written by the program.
    std::int16_t flagBits(std::size_t offset) const;
    // The field's bytes as stored, padding included.
    std::string_view field(TextField f) const { return {bytes_ + f.offset, f.size}; }
    // The field as SaveMail::text gives it, trimmed of blanks: a view into the record when its
    // bytes are that text already, else the text made in scratch.
    std::string_view trimmedText(TextField f, std::string& scratch) const;

    std::int32_t start() const { return number(field::Start); }
    std::int32_t length() const { return number(field::Length); }
    bool deleted() const { return flag(field::Deleted); }
    bool read() const { return flag(field::Read); }
    bool attachment() const { return flag(field::Attachment); }

  private:
    const char* bytes_;
};

// A message record (or the header record) as its 614 bytes.
class SaveMail {
  public:
    SaveMail() { bytes_.fill(0); }
    explicit SaveMail(const RecordBytes& bytes) : bytes_(bytes) {}

    explicit SaveMail(RecordView record);

    const RecordBytes& bytes() const { return bytes_; }
    RecordView view() const { return RecordView(bytes_.data()); }

    std::int32_t number(std::size_t offset) const { return view().number(offset); }
    void setNumber(std::size_t offset, std::int32_t value);
    bool flag(std::size_t offset) const { return view().flag(offset); }
    std::int16_t flagBits(std::size_t offset) const { return view().flagBits(offset); }
    void setFlag(std::size_t offset, bool value);
    // The whole field as UTF-8, padding included. A field that is not valid UTF-8 was written
    // by the Windows program in Windows-1252 and is read as such; encoded words left in the
    // Subject, From and To fields by older versions are decoded.
    std::string text(TextField f) const;
    // Stores the UTF-8 text left-aligned and blank-padded; a longer text is cut to the field's
    // byte width on a character boundary.
    void setText(TextField f, const std::string& value);

    std::int32_t start() const { return number(field::Start); }
    std::int32_t length() const { return number(field::Length); }
    bool deleted() const { return flag(field::Deleted); }
    bool read() const { return flag(field::Read); }
    bool attachment() const { return flag(field::Attachment); }

  private:
    RecordBytes bytes_;
};

// The header record of a new index: zero bytes with Expanded true.
SaveMail NewFolderHeader();

// A text that fits its field's byte width unchanged, else the marker that sends readers to
// the source.
inline const std::string kSmfMarker = "[SMF]";
std::string ShortenString(const std::string& text, std::size_t maxBytes);

}  // namespace orv
