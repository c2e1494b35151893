/*
 * Makes the PKCE pair of the browser sign-in. RandomToken draws 32 bytes from OpenSSL's RAND_bytes
 * and writes them as unpadded Base64url. S256Challenge hashes the verifier's bytes with SHA-256
 * and writes the digest the same way. MakePkce builds the challenge from the verifier it has just
 * made, so the two always belong together.
 */
#include "transport/oauth2/pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <limits>
#include <stdexcept>

#include "message/base64.h"

namespace orv::oauth2 {

namespace {

constexpr std::size_t kRandomBytes = 32;

// Base64url (RFC 4648 section 5) without "=" padding, as RFC 7636 writes its values.
std::string Base64Url(const unsigned char* bytes, std::size_t size) {
    std::string text = Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes), size),
                                    std::numeric_limits<int>::max());
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

}  // namespace

std::string RandomToken() {
    std::array<unsigned char, kRandomBytes> bytes{};
    // RAND_bytes returns 1 only on success; any other result throws instead of handing out a token
    // that could be guessed.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("The system's random source failed");
    }
    return Base64Url(bytes.data(), bytes.size());
}

std::string S256Challenge(const std::string& verifier) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    return Base64Url(digest.data(), digest.size());
}

Pkce MakePkce() {
    Pkce pkce;
    pkce.verifier = RandomToken();
    pkce.challenge = S256Challenge(pkce.verifier);
    return pkce;
}

}  // namespace orv::oauth2
