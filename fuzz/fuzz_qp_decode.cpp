// Quoted-printable: decoding anything, and encoding (with and without wrapping) decodes back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "message/quoted_printable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Decoding the raw input is run only to surface crashes or sanitizer findings; its result is
    // not compared.
    orv::QPDecode(text);
    orv::QPUmbrechen(text, 20, false);
    if (orv::QPDecode(orv::QPEncode(text, 0, false)) != text) std::abort();
    std::string withoutLastBreak = text;
    // With wrapping at 76, a final CRLF is expected not to come back, so "ab\r\n" must decode to
    // "ab".
    if (withoutLastBreak.ends_with("\r\n")) withoutLastBreak.resize(text.size() - 2);
    if (orv::QPDecode(orv::QPEncode(text, 76, false)) != withoutLastBreak) std::abort();
    return 0;
}
