#include "store/save_mail.h"

#include <algorithm>
#include <cstring>

#include "core/helpers.h"
#include "core/text_codec.h"
#include "message/header_reader.h"

namespace orv {

std::int32_t RecordView::number(std::size_t offset) const {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes_[offset + i]);
    return static_cast<std::int32_t>(value);
}

bool RecordView::flag(std::size_t offset) const {
    return bytes_[offset] != 0 || bytes_[offset + 1] != 0;
}

std::int16_t RecordView::flagBits(std::size_t offset) const {
    const auto low = static_cast<unsigned char>(bytes_[offset]);
    const auto high = static_cast<unsigned char>(bytes_[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

SaveMail::SaveMail(RecordView record) {
    const std::string_view all = record.field({0, kRecordSize});
    std::copy(all.begin(), all.end(), bytes_.begin());
}

void SaveMail::setNumber(std::size_t offset, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void SaveMail::setFlag(std::size_t offset, bool value) {
    const char b = value ? static_cast<char>(0xFF) : 0;
    bytes_[offset] = b;
    bytes_[offset + 1] = b;
}

namespace {

bool HoldsNames(TextField f) {
    return f.offset == field::Subject.offset || f.offset == field::From.offset ||
           f.offset == field::To.offset;
}

std::string FieldText(std::string_view stored, TextField f) {
    std::string value = StoredTextToUtf8(stored);
    // Folders written before stored text became UTF-8 hold the encoded words of charsets other
    // than Latin-1 and Windows-1252 as they came; they are decoded here, once for every reader.
    if (HoldsNames(f) && value.find("=?") != std::string::npos) return DecodeEncodedWords(value);
    return value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string_view RecordView::trimmedText(TextField f, std::string& scratch) const {
    std::string_view text = field(f);
    // Fields are padded with blanks to their width: the padding goes eight bytes at a time.
    constexpr std::string_view kEightBlanks = "        ";
    while (text.ends_with(kEightBlanks)) text.remove_suffix(kEightBlanks.size());
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    // Blanks are the same byte in UTF-8 and Windows-1252, so trimming first changes nothing
    // when the rest is valid UTF-8 that holds no encoded word.
    if (IsValidUtf8(text) && !(HoldsNames(f) && text.find("=?") != std::string_view::npos))
        return text;
    scratch = Trim(FieldText(field(f), f));
    return scratch;
}

std::string SaveMail::text(TextField f) const {
    return FieldText(view().field(f), f);
}

void SaveMail::setText(TextField f, const std::string& value) {
    const std::string fitting = CutUtf8(value, f.size);
    std::memcpy(bytes_.data() + f.offset, fitting.data(), fitting.size());
    std::fill(bytes_.begin() + f.offset + fitting.size(), bytes_.begin() + f.offset + f.size, ' ');
}

SaveMail NewFolderHeader() {
    SaveMail header;
    header.setFlag(field::Expanded, true);
    return header;
}

std::string ShortenString(const std::string& text, std::size_t maxBytes) {
    return text.size() <= maxBytes ? text : kSmfMarker;
}

}  // namespace orv
