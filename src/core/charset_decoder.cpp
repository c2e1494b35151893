#include "core/charset_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <unordered_map>
#include <utility>

#include "core/text_codec.h"

namespace orv {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kWindows1252 = "WINDOWS-1252";
// Longer names are no charset: the longest the system knows is well below this.
constexpr std::size_t kMaxCharsetName = 40;

struct Alias {
    std::string_view name;  // lower case
    std::string_view charset;
};

// The names mail programs write for a charset the converter knows by another name, or for its
// subset; an empty charset means the name declares nothing. Names are looked up as written and
// with "_" read as "-", which covers most of the codec names of Python's mail library
// ("euc_kr", "latin_1"); the rest of its names follow the names of other programs.
constexpr Alias kAliases[] = {
    {"utf8", kUtf8},
    {"unicode-1-1-utf-8", kUtf8},
    {"x-unicode20utf8", kUtf8},
    {"us-ascii", ""},
    {"ascii", ""},
    {"us", ""},
    {"ansi_x3.4-1968", ""},
    {"iso646-us", ""},
    {"default", ""},
    {"unknown", ""},
    {"unknown-8bit", ""},
    {"x-unknown", ""},
    {"x-user-defined", ""},
    {"8bit", ""},
    {"none", ""},
    // Mail labelled Latin-1 is written on systems that use Windows-1252, its superset.
    {"iso-8859-1", kWindows1252},
    {"iso8859-1", kWindows1252},
    {"iso_8859-1", kWindows1252},
    {"iso_8859-1:1987", kWindows1252},
    {"latin1", kWindows1252},
    {"latin-1", kWindows1252},
    {"l1", kWindows1252},
    {"cp819", kWindows1252},
    {"ibm819", kWindows1252},
    {"csisolatin1", kWindows1252},
    {"windows-1252", kWindows1252},
    {"cp1252", kWindows1252},
    {"x-cp1252", kWindows1252},
    {"shift_jis", "CP932"},
    {"shift-jis", "CP932"},
    {"sjis", "CP932"},
    {"x-sjis", "CP932"},
    {"ms_kanji", "CP932"},
    {"csshiftjis", "CP932"},
    {"windows-31j", "CP932"},
    {"ms932", "CP932"},
    {"gb2312", "GB18030"},
    {"gbk", "GB18030"},
    {"x-gbk", "GB18030"},
    {"cp936", "GB18030"},
    {"ms936", "GB18030"},
    {"windows-936", "GB18030"},
    {"euc-cn", "GB18030"},
    {"x-euc-cn", "GB18030"},
    {"gb_2312-80", "GB18030"},
    {"csgb2312", "GB18030"},
    {"chinese", "GB18030"},
    {"big5", "BIG5-HKSCS"},
    {"big-5", "BIG5-HKSCS"},
    {"x-x-big5", "BIG5-HKSCS"},
    {"cn-big5", "BIG5-HKSCS"},
    {"csbig5", "BIG5-HKSCS"},
    {"euc-kr", "CP949"},
    {"cseuckr", "CP949"},
    {"ks_c_5601-1987", "CP949"},
    {"ks_c_5601-1989", "CP949"},
    {"ksc5601", "CP949"},
    {"ksc_5601", "CP949"},
    {"korean", "CP949"},
    {"csksc56011987", "CP949"},
    {"windows-949", "CP949"},
    {"x-windows-949", "CP949"},
    {"uhc", "CP949"},
    {"x-euc-jp", "EUC-JP"},
    {"iso-8859-8-i", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"visual", "ISO-8859-8"},
    {"logical", "ISO-8859-8"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"x-mac-roman", "MACINTOSH"},
    {"mac", "MACINTOSH"},
    {"tis-620", "CP874"},
    {"iso-8859-11", "CP874"},
    {"windows-874", "CP874"},
    // Codec names of Python's mail library.
    {"utf", kUtf8},
    {"u8", kUtf8},
    {"utf8-ucs2", kUtf8},
    {"utf8-ucs4", kUtf8},
    {"cp65001", kUtf8},
    {"646", ""},
    {"ansi-x3.4-1968", ""},
    {"ansi-x3-4-1968", ""},
    {"ansi-x3.4-1986", ""},
    {"iso-646.irv-1991", ""},
    {"iso-ir-6", ""},
    {"latin", kWindows1252},
    {"8859", kWindows1252},
    {"iso8859", kWindows1252},
    {"iso-8859-1-1987", kWindows1252},
    {"iso-ir-100", kWindows1252},
    {"eucgb2312-cn", "GB18030"},
    {"gb2312-1980", "GB18030"},
    {"gb2312-80", "GB18030"},
    {"csiso58gb231280", "GB18030"},
    {"iso-ir-58", "GB18030"},
    {"x-mac-simp-chinese", "GB18030"},
    {"big5-tw", "BIG5-HKSCS"},
    {"hkscs", "BIG5-HKSCS"},
    {"x-mac-trad-chinese", "BIG5-HKSCS"},
    {"ms950", "CP950"},
    {"ks-c-5601", "CP949"},
    {"ks-c-5601-1987", "CP949"},
    {"ks-x-1001", "CP949"},
    {"ksx1001", "CP949"},
    {"ms949", "CP949"},
    {"x-mac-korean", "CP949"},
    {"ms1361", "JOHAB"},
    {"u-jis", "EUC-JP"},
    {"s-jis", "CP932"},
    {"shiftjis", "CP932"},
    {"mskanji", "CP932"},
    {"x-mac-japanese", "CP932"},
    {"s-jisx0213", "SHIFT_JISX0213"},
    {"sjisx0213", "SHIFT_JISX0213"},
    {"shift-jisx0213", "SHIFT_JISX0213"},
    {"shift-jis-2004", "SHIFT_JISX0213"},
    {"shiftjis2004", "SHIFT_JISX0213"},
    {"sjis-2004", "SHIFT_JISX0213"},
    {"s-jis-2004", "SHIFT_JISX0213"},
    {"euc-jis-2004", "EUC-JISX0213"},
    {"euc-jis2004", "EUC-JISX0213"},
    {"eucjis2004", "EUC-JISX0213"},
    {"eucjisx0213", "EUC-JISX0213"},
    {"jisx0213", "EUC-JISX0213"},
    {"iso2022-jp", "ISO-2022-JP"},
    {"iso2022-jp-2", "ISO-2022-JP-2"},
    {"iso2022-jp-3", "ISO-2022-JP-3"},
    {"iso2022-kr", "ISO-2022-KR"},
    {"utf-16-be", "UTF-16BE"},
    {"utf-16-le", "UTF-16LE"},
    {"utf-32-be", "UTF-32BE"},
    {"utf-32-le", "UTF-32LE"},
    {"unicodebigunmarked", "UTF-16BE"},
    {"unicodelittleunmarked", "UTF-16LE"},
    {"u16", "UTF-16"},
    {"u32", "UTF-32"},
    {"u7", "UTF-7"},
    {"unicode-1-1-utf-7", "UTF-7"},
    {"mac-roman", "MACINTOSH"},
    {"macroman", "MACINTOSH"},
    {"mac-latin2", "MAC-CENTRALEUROPE"},
    {"maclatin2", "MAC-CENTRALEUROPE"},
    {"mac-centeuro", "MAC-CENTRALEUROPE"},
    {"maccentraleurope", "MAC-CENTRALEUROPE"},
    {"mac-iceland", "MAC-IS"},
    {"maciceland", "MAC-IS"},
    {"kz-1048", "RK1048"},
    {"kz1048", "RK1048"},
    {"strk1048-2002", "RK1048"},
    {"ptcp154", "PT154"},
    {"cp154", "PT154"},
    {"csptcp154", "PT154"},
    {"cyrillic-asian", "PT154"},
    {"cp-is", "CP861"},
    {"cp-gr", "CP869"},
    {"thai", "CP874"},
    {"tis-620-0", "CP874"},
    {"tis-620-2529-0", "CP874"},
    {"tis-620-2529-1", "CP874"},
    {"iso-ir-166", "CP874"},
};

const Alias* FindAlias(std::string_view lower) {
    for (const Alias& alias : kAliases) {
        if (alias.name == lower) return &alias;
    }
    return nullptr;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':' || c == '+';
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Charsets in which ASCII bytes may stand for other characters: their text is always converted.
bool KeepsAsciiAsIs(std::string_view charset) {
    for (const std::string_view prefix :
         {"UTF-7", "UTF-16", "UTF-32", "UCS-", "UNICODE", "ISO-2022", "HZ", "CP1200", "UTF7"}) {
        if (charset.starts_with(prefix)) return false;
    }
    return true;
}

// iconv conversions to UTF-8, opened once per thread and charset. A charset the system does
// not know is remembered as such, so a message full of it does not ask again and again.
class ConverterCache {
  public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() { closeAll(); }

    // The conversion from the charset, or null when the system does not know it.
    iconv_t* find(const std::string& charset) {
        auto hit = converters_.find(charset);
        if (hit == converters_.end()) {
            // A message may name many charsets; the cache stays small all the same.
            if (converters_.size() >= kMaxConverters) closeAll();
            hit = converters_.emplace(charset, iconv_open("UTF-8", charset.c_str())).first;
        }
        return hit->second == kNoConverter ? nullptr : &hit->second;
    }

  private:
    static constexpr std::size_t kMaxConverters = 32;
    static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

    void closeAll() {
        for (auto& [name, converter] : converters_) {
            if (converter != kNoConverter) iconv_close(converter);
        }
        converters_.clear();
    }

    std::unordered_map<std::string, iconv_t> converters_;
};

// Converts the whole text; a byte the charset does not allow where it stands becomes U+FFFD
// and conversion goes on behind it, an incomplete character at the end becomes one U+FFFD.
std::string Convert(iconv_t converter, std::string_view bytes) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::array<char, 4096> buffer{};
    // iconv never writes to its input; the interface merely lacks the const.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outAt = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter, &in, &inLeft, &outAt, &outLeft);
        out.append(buffer.data(), static_cast<std::size_t>(outAt - buffer.data()));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        out += kReplacementCharacter;
        if (errno != EILSEQ) break;
        ++in;
        --inLeft;
    }
    char* outAt = buffer.data();
    std::size_t outLeft = buffer.size();
    // A stateful charset may still owe the bytes that end its last shift.
    iconv(converter, nullptr, nullptr, &outAt, &outLeft);
    out.append(buffer.data(), static_cast<std::size_t>(outAt - buffer.data()));
    return out;
}

std::string DecodeWithIconv(std::string_view bytes, const std::string& charset) {
    thread_local ConverterCache cache;
    iconv_t* converter = cache.find(charset);
    // The converter knows "KOI8-R" and "ISO8859-2", not Python's "KOI8_R" and "ISO8859_2"
    // (but "ISO_8859-2:1987", which must stay as it is).
    if (!converter && charset.find('_') != std::string::npos) {
        std::string dashed = charset;
        std::replace(dashed.begin(), dashed.end(), '_', '-');
        converter = cache.find(dashed);
    }
    if (!converter) return StoredTextToUtf8(bytes);
    // The converter lets through some forms that are not UTF-8 (code points beyond U+10FFFF).
    std::string text = Convert(*converter, bytes);
    return IsValidUtf8(text) ? text : ReplaceMalformedUtf8(text);
}

}  // namespace

std::string NormalizeCharsetName(std::string_view name) {
    const std::size_t begin = name.find_first_not_of(" \t\"'");
    if (begin == std::string_view::npos) return {};
    name = name.substr(begin, name.find_last_not_of(" \t\"'") + 1 - begin);
    if (name.size() > kMaxCharsetName) return {};
    std::string lower;
    for (const char c : name) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        if (!IsNameCharacter(folded)) return {};
        lower += folded;
    }
    std::string dashed = lower;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    for (const std::string& form : {lower, dashed}) {
        if (const Alias* alias = FindAlias(form)) return std::string(alias->charset);
    }
    std::string upper;
    for (const char c : lower) upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return upper;
}

std::string DecodeToUtf8(std::string_view bytes, std::string_view charset) {
    const std::string name = NormalizeCharsetName(charset);
    // Undeclared: valid UTF-8 as it is, anything else as Windows-1252.
    if (name.empty()) return StoredTextToUtf8(bytes);
    if (name == kWindows1252) return Cp1252ToUtf8(bytes);
    if (name == kUtf8) return IsValidUtf8(bytes) ? std::string(bytes) : ReplaceMalformedUtf8(bytes);
    if (KeepsAsciiAsIs(name) && IsAscii(bytes)) return std::string(bytes);
    return DecodeWithIconv(bytes, name);
}

}  // namespace orv
