/*
 * Wraps OpenSSL for Base64, random bytes, PBKDF2-HMAC-SHA256 and AES-256-GCM. A sealed buffer
 * holds a random 12-byte nonce, the cipher text and a 16-byte tag in that order, and opening reads
 * the same layout back. Failures of the random source or of encryption throw ProgramError, while
 * bad Base64 and failed opening give an empty optional.
 */
#include "core/secrets/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "core/program_error.h"

namespace orv::crypto {

namespace {

// Lets unique_ptr free the cipher context on every return, including the early exits of the &&
// chains below.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

}  // namespace

std::string ToBase64(const unsigned char* data, std::size_t size) {
    // Four characters per started group of three bytes: 5 bytes give (5 + 2) / 3 = 2 groups, so 8
    // characters.
    std::string text(4 * ((size + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(size));
    return text;
}

std::optional<Bytes> FromBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock writes three bytes for each four characters and counts padding as zero
    // bytes, so the result is cut back afterwards.
    Bytes bytes(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    bytes.resize(static_cast<std::size_t>(n) - padding);
    return bytes;
}

Bytes RandomBytes(std::size_t size) {
    Bytes bytes(size);
    if (RAND_bytes(bytes.data(), static_cast<int>(size)) != 1) {
        throw ProgramError(err::InternalError, "No random numbers available");
    }
    return bytes;
}

bool Pbkdf2Sha256(const std::string& secret, const unsigned char* salt, std::size_t saltSize,
                  int rounds, unsigned char* out, std::size_t size) {
    return PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt,
                             static_cast<int>(saltSize), rounds, EVP_sha256(),
                             static_cast<int>(size), out) == 1;
}

Bytes SealAesGcm(const Key& key, const std::string& plain) {
    // The nonce comes first. Resize keeps it and zero-fills room for the cipher text, which GCM
    // makes as long as the plain text, and for the tag.
    Bytes sealed = RandomBytes(kNonceBytes);
    sealed.resize(kNonceBytes + plain.size() + kTagBytes);
    unsigned char* cipher = sealed.data() + kNonceBytes;
    Cipher ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    // Each step runs only after the previous one returned 1. The 12-byte nonce is GCM's default IV
    // length, so no IV length is set.
    const bool done =
        ctx &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipher, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), cipher + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            cipher + plain.size()) == 1;
    if (!done) throw ProgramError(err::InternalError, "Encryption failed");
    return sealed;
}

std::optional<std::string> OpenAesGcm(const Key& key, const unsigned char* sealed,
                                      std::size_t size) {
    // Too short to hold a nonce and a tag; exactly 28 bytes is a sealed empty text.
    if (size < kNonceBytes + kTagBytes) return std::nullopt;
    const unsigned char* cipher = sealed + kNonceBytes;
    const std::size_t textSize = size - kNonceBytes - kTagBytes;
    std::string plain(textSize, '\0');
    Bytes tag(cipher + textSize, cipher + textSize + kTagBytes);
    Cipher ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    // The expected tag must be set before the final step, and that step fails when the cipher
    // text, nonce or key do not agree with it.
    const bool opened =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          cipher, static_cast<int>(textSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                            tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                            &length) == 1;
    if (!opened) return std::nullopt;
    return plain;
}

}  // namespace orv::crypto
