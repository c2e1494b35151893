// The cryptographic pieces the program's secrets are made of, over OpenSSL: Base64, random
// bytes, PBKDF2-HMAC-SHA256 and AES-256-GCM. The installation's sealed account passwords and
// the pass-phrase sealed values of a settings backup are both built from them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orv::crypto {

using Bytes = std::vector<unsigned char>;
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
using Key = std::array<unsigned char, kKeyBytes>;

std::string ToBase64(const unsigned char* data, std::size_t size);
inline std::string ToBase64(const Bytes& bytes) {
    return ToBase64(bytes.data(), bytes.size());
}
// Nothing when the text is no Base64.
std::optional<Bytes> FromBase64(const std::string& text);

// Throws ProgramError when the system has no random numbers to give.
Bytes RandomBytes(std::size_t size);

// Derives size bytes from the secret and the salt into out; false when OpenSSL fails.
bool Pbkdf2Sha256(const std::string& secret, const unsigned char* salt, std::size_t saltSize,
                  int rounds, unsigned char* out, std::size_t size);

// The plain text sealed under the key: a fresh nonce, the cipher text and the tag. Throws
// ProgramError when the encryption fails.
Bytes SealAesGcm(const Key& key, const std::string& plain);
// The plain text of sealed bytes (nonce, cipher text, tag); nothing when they were altered or
// the key is another.
std::optional<std::string> OpenAesGcm(const Key& key, const unsigned char* sealed,
                                      std::size_t size);

}  // namespace orv::crypto
