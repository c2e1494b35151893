/*
 * Turns each catalogue entry into a read or write of its stored text. Flag and text entries go
 * through StoredValue and StoreValue, which choose the program's general settings or the key
 * SettingsBackupKey returns, according to the entry's home. Every other kind always uses
 * Setting/WriteSetting on the program key, and lists use a sub-key named after the entry. Readers
 * map an empty text to the entry's default, so a missing value and an empty one read the same.
 * Writers build their text with the StoredText overloads, so what is written is what the readers
 * parse.
 */
#include "core/settings/setting_catalogue.h"

#include <algorithm>
#include <charconv>

#include "core/helpers.h"
#include "core/settings/registry.h"
#include "core/settings/settings.h"
#include "core/settings/settings_backup.h"

namespace orv {

namespace {

// A damaged count must not make the program read entries without end.
constexpr long kMaxListEntries = 1000;

// The stored text, or "" when there is none.
std::string StoredValue(const char* name, setting::Home home) {
    // Maker entries never go through Setting, so nothing of them is read from the program key.
    if (home == setting::Home::Maker) return QueryValue(SettingsBackupKey(), name);
    return Setting(name);
}

void StoreValue(const char* name, setting::Home home, const std::string& text) {
    if (home == setting::Home::Maker) {
        SetKeyValue(SettingsBackupKey(), name, text);
        return;
    }
    WriteSetting(name, text);
}

bool FlagFromText(const std::string& text, bool def, setting::FlagReading reading) {
    if (text.empty()) return def;
    // The OnlyOne reading compares the whole number with 1, so a stored "2" reads as off. NonZero
    // uses Val, so "0.5" reads as on. An empty text never reaches either reading.
    if (reading == setting::FlagReading::OnlyOne) return ValLong(text) == 1;
    return Val(text) != 0;
}

// Locale-free, so a desktop locale with a decimal comma never changes what is stored.
std::string DecimalText(double value, int decimals) {
    char text[64];
    // With decimals 4, 23.5 gives "23.5000". With decimals -1, six significant digits apply, so
    // 1.25 gives "1.25" and 0.333333333 gives "0.333333". When the text does not fit the 64 bytes,
    // to_chars reports an error and "0" is stored.
    const auto [end, error] =
        decimals < 0
            ? std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace

bool ReadSetting(const setting::FlagSetting& entry) {
    return FlagFromText(StoredValue(entry.name, entry.home), entry.def, entry.reading);
}

std::string ReadSetting(const setting::TextSetting& entry) {
    const std::string text = StoredValue(entry.name, entry.home);
    return text.empty() ? entry.def : text;
}

long ReadSetting(const setting::NumberSetting& entry) {
    const std::string text = Setting(entry.name);
    if (text.empty()) return entry.def;
    // ValLong parses the text here, even though the entry's range check below works on whole
    // numbers.
    const long value = ValLong(text);
    if (value >= entry.min && value <= entry.max) return value;
    // With Default, MaxMailSize stored as "0" is below its min of 1 and reads as 104857600. With
    // Clamp, a value of 15 against a max of 10 reads as 10.
    if (entry.outside == setting::OutOfRange::Default) return entry.def;
    return std::clamp(value, entry.min, entry.max);
}

double ReadSetting(const setting::DecimalSetting& entry) {
    const std::string text = Setting(entry.name);
    if (text.empty()) return entry.def;
    const double value = Val(text);
    // Out-of-range values take the default instead of being clamped, so AniSpeed stored as "3" or
    // "0" reads as 1.
    return value >= entry.min && value <= entry.max ? value : entry.def;
}

std::uint32_t ReadSetting(const setting::ColourSetting& entry) {
    const std::string text = Setting(entry.name);
    return text.empty() ? entry.def : static_cast<std::uint32_t>(ValLong(text));
}

std::string ReadSetting(const setting::FontSetting& entry) {
    // Setting already substitutes the default for an empty text, so no empty check is needed here.
    return Setting(entry.name, entry.def);
}

double ReadSetting(const setting::SizeSetting& entry) {
    const std::string text = Setting(entry.name);
    return text.empty() ? entry.def : Val(text);
}

std::vector<std::string> ReadSetting(const setting::ListSetting& entry) {
    // The count is the list sub-key's unnamed value and defaults to the number of default entries.
    // Clamping to 0..kMaxListEntries turns a negative count into an empty list. ShownHeaders with
    // nothing stored therefore reads all eight defaults.
    const long count = std::clamp(
        ValLong(GetINIString(entry.name, "", std::to_string(entry.def.size()), kProgramSettings)),
        0L, kMaxListEntries);
    std::vector<std::string> entries;
    for (long i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Positions beyond the defaults fall back to "".
        const std::string def = index < entry.def.size() ? entry.def[index] : "";
        entries.push_back(GetINIString(entry.name, std::to_string(i), def, kProgramSettings));
    }
    return entries;
}

std::string SettingName(const setting::IndexedTextSetting& entry, int index) {
    return entry.name + std::to_string(index);
}

std::string ReadSetting(const setting::IndexedTextSetting& entry, int index) {
    const std::string def =
        entry.numberedDefault ? entry.def + std::to_string(index + 1) : std::string(entry.def);
    return Setting(SettingName(entry, index), def);
}

bool ReadSetting(const setting::SuffixedFlagSetting& entry, const std::string& suffix) {
    // Suffixed flags always use the NonZero reading and the program key.
    return FlagFromText(Setting(entry.name + suffix), entry.def, setting::FlagReading::NonZero);
}

std::string StoredText(const setting::FlagSetting&, bool on) {
    // "1" and "0" read back correctly under both readings.
    return on ? "1" : "0";
}

std::string StoredText(const setting::NumberSetting&, long value) {
    return std::to_string(value);
}

std::string StoredText(const setting::DecimalSetting& entry, double value) {
    return DecimalText(value, entry.decimals);
}

std::string StoredText(const setting::ColourSetting&, std::uint32_t colour) {
    return std::to_string(colour);
}

std::string StoredText(const setting::SizeSetting&, double points) {
    return DecimalText(points, -1);
}

void WriteSetting(const setting::FlagSetting& entry, bool on) {
    StoreValue(entry.name, entry.home, StoredText(entry, on));
}

void WriteSetting(const setting::TextSetting& entry, const std::string& text) {
    StoreValue(entry.name, entry.home, text);
}

void WriteSetting(const setting::NumberSetting& entry, long value) {
    // Number, decimal, colour, font and size entries are written to the program key; only flag and
    // text entries honour their home.
    WriteSetting(entry.name, StoredText(entry, value));
}

void WriteSetting(const setting::DecimalSetting& entry, double value) {
    WriteSetting(entry.name, StoredText(entry, value));
}

void WriteSetting(const setting::ColourSetting& entry, std::uint32_t colour) {
    WriteSetting(entry.name, StoredText(entry, colour));
}

void WriteSetting(const setting::FontSetting& entry, const std::string& face) {
    WriteSetting(entry.name, face);
}

void WriteSetting(const setting::SizeSetting& entry, double points) {
    WriteSetting(entry.name, StoredText(entry, points));
}

void WriteSetting(const setting::ListSetting& entry, const std::vector<std::string>& entries) {
    // The count is written first as the unnamed value. Entries stored earlier beyond the new count
    // stay in place, but the reader never looks past the count.
    WriteINIString(entry.name, "", std::to_string(entries.size()), kProgramSettings);
    for (std::size_t i = 0; i < entries.size(); ++i)
        WriteINIString(entry.name, std::to_string(i), entries[i], kProgramSettings);
}

void WriteSetting(const setting::IndexedTextSetting& entry, int index, const std::string& text) {
    WriteSetting(SettingName(entry, index), text);
}

void WriteSetting(const setting::SuffixedFlagSetting& entry, const std::string& suffix, bool on) {
    // Writes the same "1"/"0" texts as StoredText does for a flag.
    WriteSetting(entry.name + suffix, on ? std::string("1") : std::string("0"));
}

}  // namespace orv
