// How the program keeps secrets in its settings. The start-up password is stored only as a
// salted, slow hash (PBKDF2-HMAC-SHA256). Account passwords must be given back to the servers,
// so they are encrypted (AES-256-GCM) under a random key of this installation, kept in a file
// of the config folder that only the user can read. Values written by the program's old
// character cipher (Crypt) are still read.
#pragma once

#include <optional>
#include <string>

namespace orv {

// The program's old character cipher. The key string is written twice over until it is at
// least as long as the text; character i of the text is paired with character i of the key.
// Crypt adds the two codes and subtracts 95 from a sum of 127 or more; DeCrypt subtracts them
// and adds 95 to a difference of 31 or less. Defined for the codes 32 to 126; other codes
// wrap around within a byte.
std::string Crypt(const std::string& text, std::string cryptString);
std::string DeCrypt(const std::string& text, std::string cryptString);

// The rounds of key derivation of every password hash the program writes.
inline constexpr int kPasswordHashRounds = 600000;

// A stored password hash: "$pbkdf2-sha256$" + iterations + "$" + salt + "$" + hash (Base64).
std::string HashPassword(const std::string& password);
bool IsPasswordHash(const std::string& stored);
// True when the password gives the stored hash (compared in constant time); a hash of fewer
// rounds than kPasswordHashRounds matches nothing.
bool PasswordMatchesHash(const std::string& stored, const std::string& password);

// A sealed secret: "$aes256gcm$" + Base64 of nonce, cipher text and tag. Sealing creates the
// installation's key file when it is missing.
std::string SealSecret(const std::string& plain);
bool IsSealedSecret(const std::string& stored);
// The secret, or nothing when the key file is missing or the value was altered.
std::optional<std::string> OpenSealedSecret(const std::string& stored);

// An account password as the settings keep it: sealed, "" for an empty password.
std::string StoreAccountPassword(const std::string& plain);
// The account password of a stored value, sealed or in the old cipher's form; "" when a sealed
// value cannot be opened.
std::string ReadAccountPassword(const std::string& stored);

// The installation's key file in the config folder (mode 0600; made so again, with a notice,
// when it is found readable by others).
std::string SecretKeyPath();

}  // namespace orv
