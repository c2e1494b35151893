/*
 * Chooses the charset for outgoing text. Text whose bytes are all below 0x80 gets US-ASCII;
 * otherwise the chosen charset is used when iconv can convert the whole UTF-8 text into it, and
 * UTF-8 when it cannot. The chosen charset defaults to the charset setting, read as an index into
 * a fixed list through CharsetName.
 */
#include "message/charsets.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"

namespace orv {

namespace {

// The charset setting is an index into this order.
constexpr std::array<const char*, 7> kCharsets{
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-5", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "UTF-8"};

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An iconv conversion from UTF-8, closed when it goes out of scope.
class FromUtf8 {
  public:
    // iconv_open returns (iconv_t)-1 on failure; ok() tests for that, and the destructor closes
    // only a handle that opened.
    explicit FromUtf8(const std::string& charset) : handle_(iconv_open(charset.c_str(), "UTF-8")) {}
    ~FromUtf8() {
        if (ok()) iconv_close(handle_);
    }
    FromUtf8(const FromUtf8&) = delete;
    FromUtf8& operator=(const FromUtf8&) = delete;

    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole text, throwing the result away; false at the first character the
    // charset lacks or at malformed input.
    bool convertsWhole(std::string_view text) {
        // Copied because iconv advances a non-const input pointer.
        std::string input(text);
        char* in = input.data();
        std::size_t inLeft = input.size();
        std::array<char, 1024> output{};
        while (inLeft > 0) {
            char* out = output.data();
            std::size_t outLeft = output.size();
            // E2BIG only means the 1024-byte buffer filled up, so the loop resets it and converts
            // on. Any other error, such as a character the charset lacks, ends with false.
            if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) &&
                errno != E2BIG)
                return false;
        }
        return true;
    }

  private:
    iconv_t handle_;
};

}  // namespace

std::string CharsetName(long index) {
    // An index out of range, negative or 7 and above, falls back to ISO-8859-1.
    if (index < 0 || index >= static_cast<long>(kCharsets.size())) return kCharsets[0];
    return kCharsets[static_cast<std::size_t>(index)];
}

std::string GetCurrCharset() {
    return CharsetName(ReadSetting(setting::kCharset));
}

bool FitsCharset(std::string_view text, const std::string& charset) {
    FromUtf8 conversion(charset);
    // A charset iconv does not know counts as not fitting, so OutgoingCharset then picks UTF-8.
    return conversion.ok() && conversion.convertsWhole(text);
}

std::string OutgoingCharset(std::string_view text, const std::string& chosen) {
    if (IsAscii(text)) return "US-ASCII";
    return FitsCharset(text, chosen) ? chosen : "UTF-8";
}

std::string OutgoingCharset(std::string_view text) {
    return OutgoingCharset(text, GetCurrCharset());
}

}  // namespace orv
