#include "core/secrets/secret_box.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "core/secrets/aes_gcm.h"
#include "core/startup.h"

namespace orv {

namespace {

const std::string kHashPrefix = "$pbkdf2-sha256$";
const std::string kSealPrefix = "$aes256gcm$";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// The key string under which the old cipher kept account passwords.
const std::string kLegacyAccountKey = "KelbrunA";

using crypto::Bytes;
using crypto::FromBase64;
using crypto::Key;
using crypto::kKeyBytes;
using crypto::RandomBytes;
using crypto::ToBase64;

std::string StretchedKey(std::string key, std::size_t length) {
    if (key.empty()) return std::string(length, '\0');
    while (key.size() < length) key += key;
    return key;
}

Bytes DeriveHash(const std::string& password, const Bytes& salt, int iterations) {
    Bytes hash(kHashBytes);
    if (!crypto::Pbkdf2Sha256(password, salt.data(), salt.size(), iterations, hash.data(),
                              hash.size())) {
        throw ProgramError(err::InternalError, "Password hashing failed");
    }
    return hash;
}

// The key file is the one secret that opens every stored account password: found readable by
// other users, it is made private, and the user told.
void KeepPrivate(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return;
    if (::fchmod(fd, 0600) == 0) {
        NoticeOnce("The key file " + path +
                   ", which protects your stored account passwords, was readable by other "
                   "users; ORVAN Mail made it private.");
    } else {
        NoticeOnce("The key file " + path +
                   ", which protects your stored account passwords, is readable by other "
                   "users, and ORVAN Mail could not make it private.");
    }
}

// Reads the installation key; false when the file does not exist.
bool ReadKeyFile(Key& key) {
    const std::string path = SecretKeyPath();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw ErrorFromErrno(errno, path);
    }
    KeepPrivate(fd, path);
    const ssize_t n = ::read(fd, key.data(), key.size());
    const int readError = errno;
    ::close(fd);
    if (n < 0) throw ErrorFromErrno(readError, path);
    if (static_cast<std::size_t>(n) != key.size()) {
        throw ProgramError(err::PathFileAccessError, "Damaged key file " + path);
    }
    return true;
}

// Writes a new random key. It is written to a temporary file and linked into place, so a key
// file is never half written and an existing one is never replaced. Errors name the key file.
void CreateKeyFile() {
    const std::string path = SecretKeyPath();
    const Bytes key = RandomBytes(kKeyBytes);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw ErrorFromErrno(errno, path);
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    const bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (!written) throw ErrorFromErrno(writeError, path);
    if (!linked && linkError != EEXIST) throw ErrorFromErrno(linkError, path);
}

Key InstallationKey() {
    Key key{};
    if (ReadKeyFile(key)) return key;
    CreateKeyFile();
    if (!ReadKeyFile(key)) throw ErrorFromErrno(ENOENT, SecretKeyPath());
    return key;
}

}  // namespace

std::string Crypt(const std::string& text, std::string cryptString) {
    cryptString = StretchedKey(std::move(cryptString), text.size());
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        int c = static_cast<unsigned char>(text[i]) + static_cast<unsigned char>(cryptString[i]);
        if (c >= 127) c -= 95;
        result += static_cast<char>(c & 0xFF);
    }
    return result;
}

std::string DeCrypt(const std::string& text, std::string cryptString) {
    cryptString = StretchedKey(std::move(cryptString), text.size());
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        int c = static_cast<unsigned char>(text[i]) - static_cast<unsigned char>(cryptString[i]);
        if (c <= 31) c += 95;
        result += static_cast<char>(c & 0xFF);
    }
    return result;
}

std::string HashPassword(const std::string& password) {
    const Bytes salt = RandomBytes(kSaltBytes);
    const Bytes hash = DeriveHash(password, salt, kPasswordHashRounds);
    return kHashPrefix + std::to_string(kPasswordHashRounds) + "$" +
           ToBase64(salt.data(), salt.size()) + "$" + ToBase64(hash.data(), hash.size());
}

bool IsPasswordHash(const std::string& stored) {
    return stored.starts_with(kHashPrefix);
}

bool PasswordMatchesHash(const std::string& stored, const std::string& password) {
    if (!IsPasswordHash(stored)) return false;
    const std::string fields = stored.substr(kHashPrefix.size());
    const std::size_t first = fields.find('$');
    const std::size_t second = fields.find('$', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    const long iterations = ValLong(fields.substr(0, first));
    const auto salt = FromBase64(fields.substr(first + 1, second - first - 1));
    const auto expected = FromBase64(fields.substr(second + 1));
    // Every hash the program writes has kPasswordHashRounds rounds. A stored value with fewer
    // was damaged or made elsewhere, and would make guessing the password from a copy of the
    // settings cheap: it matches no password, so the start-up check refuses it like a wrong one.
    if (iterations < kPasswordHashRounds || iterations > 10'000'000 || !salt || !expected ||
        expected->size() != kHashBytes) {
        return false;
    }
    const Bytes actual = DeriveHash(password, *salt, static_cast<int>(iterations));
    return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

std::string SealSecret(const std::string& plain) {
    return kSealPrefix + ToBase64(crypto::SealAesGcm(InstallationKey(), plain));
}

bool IsSealedSecret(const std::string& stored) {
    return stored.starts_with(kSealPrefix);
}

std::optional<std::string> OpenSealedSecret(const std::string& stored) {
    if (!IsSealedSecret(stored)) return std::nullopt;
    const auto sealed = FromBase64(stored.substr(kSealPrefix.size()));
    Key key{};
    if (!sealed || !ReadKeyFile(key)) return std::nullopt;
    return crypto::OpenAesGcm(key, sealed->data(), sealed->size());
}

std::string StoreAccountPassword(const std::string& plain) {
    return plain.empty() ? std::string() : SealSecret(plain);
}

std::string ReadAccountPassword(const std::string& stored) {
    if (IsSealedSecret(stored)) return OpenSealedSecret(stored).value_or("");
    return DeCrypt(stored, kLegacyAccountKey);
}

std::string SecretKeyPath() {
    return ConfigFolder() + "secret.key";
}

}  // namespace orv
