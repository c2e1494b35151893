// Account passwords in the desktop's keyring. The libraries reach the keyring (the Secret
// Service on a Linux desktop) through the small interface below, which the program installs
// at start-up; without one, or while none answers, account passwords are sealed with the
// installation's key file instead. Either way the settings never hold a readable password:
// a password kept in the keyring is stored as a reference to its keyring entry.
#pragma once

#include <optional>
#include <string>

namespace orv {

class Keyring {
  public:
    virtual ~Keyring() = default;
    // Whether a keyring answers now.
    virtual bool Available() = 0;
    // The secret of the entry; nothing when the entry is missing or the keyring failed.
    virtual std::optional<std::string> Read(const std::string& entry) = 0;
    // False when the keyring refused or failed.
    virtual bool Write(const std::string& entry, const std::string& secret) = 0;
    virtual void Remove(const std::string& entry) = 0;
};

// Installs the keyring the passwords go to; nullptr removes it. The caller keeps ownership.
void InstallKeyring(Keyring* keyring);
// The installed keyring when it answers, else nullptr.
Keyring* AvailableKeyring();

// Where account passwords are kept.
enum class PasswordHome { KeyFile, Keyring };

// A stored value that names a keyring entry: "$keyring$" + entry.
bool IsKeyringReference(const std::string& stored);
// The keyring entry of an account's password value: "ORVAN Mail/k0000/POP3Pass (" + the
// config folder + ")". Account keys repeat between installations (a demo, a second data folder,
// tests), and the keyring is the desktop's, shared by all of them: the folder keeps one
// installation from writing over another's passwords. A stored reference names its entry, so
// entries named before the folder was part of the name are still read.
std::string KeyringEntry(const std::string& accountKey, const std::string& item);

// An account password as the settings keep it: a keyring reference when the keyring took it
// (and "PasswordsInKeyring" is on), else sealed with the key file; "" for an empty password.
std::string KeepAccountPassword(const std::string& accountKey, const std::string& item,
                                const std::string& plain);
// The password in the clear of a stored value of either form; "" when it cannot be read.
std::string AccountPasswordOf(const std::string& stored);

// Removes the keyring entries of the account's passwords (before the account is deleted, so
// no password outlives its account in the desktop's keyring).
void ForgetAccountPasswords(const std::string& accountKey);

// Moves every stored account password to the home; a password that cannot be read stays as
// it is. Returns the number of passwords moved.
int MoveAccountPasswords(PasswordHome home);
// The home the setting "PasswordsInKeyring" asks for, when a keyring answers, else the key
// file; the passwords are moved there (at start-up and when the setting changes).
PasswordHome SettlePasswordHome();

}  // namespace orv
