/*
 * Converts between UTF-8, Windows-1252 and UTF-16LE, and checks, cuts and lowercases UTF-8. The
 * functions that read UTF-8 all use DecodeUtf8, which accepts only shortest forms up to U+10FFFF
 * without surrogates. Its zero result is where each caller decides what happens to a bad byte: it
 * becomes U+FFFD, is copied unchanged, or counts as one character. AppendUtf8 encodes code points,
 * and Windows-1252 bytes 0x80 to 0x9F go through kHighControls in both directions.
 */
#include "core/text_codec.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>

namespace orv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Unicode code points of the bytes 0x80 ... 0x9F in Windows-1252; 0 where the byte is unused.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80 to 0x9F, and the table's unused entries, keep their own value as the code
// point, which is their Latin-1 meaning.
char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Picks the shortest form by size: U+00E9 is below 0x800 and becomes C3 A9; the caller must
    // pass at most U+10FFFF, as nothing here checks it.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char ByteOf(char32_t cp) {
    // Latin-1 code points map straight to their byte, then the table is searched, and anything
    // else becomes '?'; a zero table entry never matches, since cp is at least 0x80 by then.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    if (cp >= 0x80 && cp <= 0x9F) return static_cast<char>(cp);
    return '?';
}

bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// Length of the well-formed UTF-8 sequence starting at text[i] and its code point; 0 when
// the bytes there are no such sequence (overlong forms and surrogates included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // C0 and C1 are left out as leads because they can only start overlong two-byte forms, and F5
    // and above because they would exceed U+10FFFF.
    const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // 0x7F >> length keeps the payload bits of the lead: for C3 A9, length 2 keeps C3 & 0x1F =
    // 0x03, and the continuation byte adds 0x29 to give 0xE9.
    cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length: the three-byte E0 80 80 decodes to 0, below 0x800, and is refused as
    // overlong.
    constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallestOfLength[length] || cp > 0x10FFFF || IsSurrogate(cp)) return 0;
    return length;
}

// The Unicode case tables of the C library, independent of the user's locale; null when the
// system lacks the C.UTF-8 locale.
locale_t UnicodeCtype() {
    // Created once on first use; passing locale_t{} as the base makes a new locale object instead
    // of modifying an existing one.
    static const locale_t ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return ctype;
}

char32_t LowerCodePoint(char32_t cp) {
    // ASCII is folded directly, so it works without the locale; other code points pass through
    // unchanged when C.UTF-8 is missing.
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    const locale_t ctype = UnicodeCtype();
    return ctype ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), ctype)) : cp;
}

void AppendUtf16Le(std::string& out, char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Most stored text is ASCII, which needs no decoding.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::u32string Utf8ToCodePoints(std::string_view text) {
    std::u32string codePoints;
    // Each byte yields at most one code point, so this reserve is never exceeded.
    codePoints.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        // A bad lead consumes a single byte, so each byte of a broken sequence yields its own
        // U+FFFD and decoding picks up again at the next byte.
        codePoints += length == 0 ? kReplacement : cp;
        i += std::max<std::size_t>(length, 1);
    }
    return codePoints;
}

std::string ReplaceMalformedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char32_t cp : Utf8ToCodePoints(text)) AppendUtf8(out, cp);
    return out;
}

std::string StoredTextToUtf8(std::string_view stored) {
    // ASCII-only text is valid UTF-8 and stays unchanged; one malformed byte sends the whole text
    // through the Windows-1252 conversion.
    return IsValidUtf8(stored) ? std::string(stored) : Cp1252ToUtf8(stored);
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        char32_t cp = 0;
        // A malformed byte counts as length 1, so the loop always moves on; for "aé" (61 C3 A9)
        // with maxBytes 2, "a" fits but é would reach 3 bytes, so the result is "a".
        const std::size_t length = std::max<std::size_t>(DecodeUtf8(text, end, cp), 1);
        if (end + length > maxBytes) break;
        end += length;
    }
    return std::string(text.substr(0, end));
}

std::string LowerCaseUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        AppendUtf8(out, LowerCodePoint(cp));
        i += length;
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        out += ByteOf(cp);
        i += length;
    }
    return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            cp = kReplacement;
            length = 1;
        }
        i += length;
        // Below U+10000 a single unit is written, otherwise a surrogate pair: U+1F600 minus
        // 0x10000 is 0xF600, whose top ten bits 0x3D give D83D and whose low ten bits 0x200 give
        // DE00.
        if (cp < 0x10000) {
            AppendUtf16Le(out, cp);
        } else {
            AppendUtf16Le(out, 0xD800 + ((cp - 0x10000) >> 10));
            AppendUtf16Le(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    auto unitAt = [&](std::size_t i) -> char32_t {
        return static_cast<unsigned char>(bytes[i]) |
               (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    std::string out;
    out.reserve(bytes.size());
    // The condition i + 1 < size stops before an odd final byte, which is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        // A high surrogate pairs only with a following low one; otherwise it becomes U+FFFD and
        // the next unit is read on its own, and a lone low surrogate also becomes U+FFFD.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, IsSurrogate(unit) ? kReplacement : unit);
    }
    return out;
}

}  // namespace orv
