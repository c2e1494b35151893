/*
 * Builds the random parts of outgoing identifiers. RandomIdNumber draws a uniform value from the
 * system's random source and prints it in hex. The Message-ID, boundary and Content-ID makers wrap
 * that value with fixed text, rdate and the domain.
 */
#include "message/mail_identifiers.h"

#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace orv {
namespace {

constexpr std::uint32_t kLowest = 10000;
constexpr std::uint32_t kHighest = 1999999999;

std::uint32_t RandomWord() {
    std::uint32_t word = 0;
    // A short read or an error would leave the word partly unset, so it throws instead.
    if (getrandom(&word, sizeof word, 0) != static_cast<ssize_t>(sizeof word))
        throw std::runtime_error("the system's random source did not answer");
    return word;
}

// Rejection sampling keeps every value of the range equally likely.
std::uint32_t RandomInRange() {
    constexpr std::uint32_t span = kHighest - kLowest + 1;
    // The largest multiple of span not above UINT32_MAX: span 1999990000 gives limit 3999980000.
    // Redrawing words at or above it keeps every remainder equally likely.
    constexpr std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t word = RandomWord();
    while (word >= limit) word = RandomWord();
    return kLowest + word % span;
}

}  // namespace

std::string RandomIdNumber() {
    // At most 1999999999, which is eight hex digits, so 16 chars suffice.
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(RandomInRange()));
    return text;
}

std::string IdDomain(const std::string& mailAddress, const std::string& fallback) {
    const std::size_t at = mailAddress.rfind('@');
    // An address ending in "@" has no domain and falls back.
    if (at != std::string::npos && at + 1 < mailAddress.size()) return mailAddress.substr(at + 1);
    return fallback.empty() ? "none" : fallback;
}

std::string MakeMessageID(const std::string& rdate, const std::string& domain) {
    return "<" + rdate + "." + RandomIdNumber() + "@" + domain + ">";
}

std::string MakeBoundary(const std::string& rdate, std::string_view content) {
    std::string boundary;
    do {
        boundary = "ORVAN-Mail-Message-Boundary-" + RandomIdNumber() + "-" + rdate;
    } while (content.find(boundary) != std::string_view::npos);
    return boundary;
}

std::string MakeContentID(const std::string& domain) {
    return "ORVAN-Mail-Content-ID-" + RandomIdNumber() + "@" + domain;
}

}  // namespace orv
