/*
 * Decides whether each account password lives in the desktop keyring or is sealed with the
 * installation's key file. The settings value is either a "$keyring$" reference naming the entry
 * or the sealed text. The one installed Keyring pointer is used only while it answers.
 * KeepAccountPassword stores new passwords, AccountPasswordOf reads either form, and
 * SettlePasswordHome moves all accounts' passwords to the requested home.
 */
#include "core/secrets/keyring_store.h"

#include "core/accounts/accounts.h"
#include "core/paths.h"
#include "core/secrets/secret_box.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"

namespace orv {

namespace {

const std::string kReferencePrefix = "$keyring$";
// The account items whose values are passwords; only these are moved or forgotten.
const char* const kPasswordItems[] = {account_item::kPOP3Pass, account_item::kSMTPPassword,
                                      account_item::kOAuth2RefreshToken};

Keyring* installedKeyring = nullptr;

bool KeyringWanted() {
    return ReadSetting(setting::kPasswordsInKeyring);
}

// Writes the password to its new home and the stored value after it; true when it moved.
bool MovePassword(const std::string& key, const std::string& item, PasswordHome home) {
    const std::string stored = AccountValue(key, item, "");
    // Skips an empty value and one already in the requested home: a reference when moving to the
    // keyring, a sealed value otherwise.
    if (stored.empty() || IsKeyringReference(stored) == (home == PasswordHome::Keyring)) {
        return false;
    }
    const std::string plain = AccountPasswordOf(stored);
    // A password that cannot be read, such as a reference while no keyring answers, stays as
    // stored.
    if (plain.empty()) return false;
    std::string moved;
    Keyring* keyring = AvailableKeyring();
    if (home == PasswordHome::Keyring) {
        const std::string entry = KeyringEntry(key, item);
        if (keyring == nullptr || !keyring->Write(entry, plain)) return false;
        moved = kReferencePrefix + entry;
    } else {
        moved = StoreAccountPassword(plain);
    }
    // The new value is written before the old keyring entry is removed, so the password stays
    // reachable from the settings at every step.
    WriteAccountValue(key, item, moved);
    if (home == PasswordHome::KeyFile && keyring != nullptr) {
        // Removes the entry that the stored reference names rather than one rebuilt from the
        // current naming, so entries under older names are cleared too.
        keyring->Remove(stored.substr(kReferencePrefix.size()));
    }
    return true;
}

}  // namespace

void InstallKeyring(Keyring* keyring) {
    installedKeyring = keyring;
}

Keyring* AvailableKeyring() {
    return installedKeyring != nullptr && installedKeyring->Available() ? installedKeyring
                                                                        : nullptr;
}

bool IsKeyringReference(const std::string& stored) {
    return stored.starts_with(kReferencePrefix);
}

std::string KeyringEntry(const std::string& accountKey, const std::string& item) {
    return kProgramSettings + "/" + accountKey + "/" + item + " (" + ConfigFolder() + ")";
}

std::string KeepAccountPassword(const std::string& accountKey, const std::string& item,
                                const std::string& plain) {
    if (plain.empty()) return "";
    // When the keyring is not wanted, does not answer or refuses the write, the password is sealed
    // with the key file instead.
    Keyring* keyring = KeyringWanted() ? AvailableKeyring() : nullptr;
    const std::string entry = KeyringEntry(accountKey, item);
    if (keyring != nullptr && keyring->Write(entry, plain)) return kReferencePrefix + entry;
    return StoreAccountPassword(plain);
}

std::string AccountPasswordOf(const std::string& stored) {
    if (!IsKeyringReference(stored)) return ReadAccountPassword(stored);
    Keyring* keyring = AvailableKeyring();
    if (keyring == nullptr) return "";
    // A missing entry or a failing keyring gives "", the same as an empty password.
    return keyring->Read(stored.substr(kReferencePrefix.size())).value_or("");
}

void ForgetAccountPasswords(const std::string& accountKey) {
    Keyring* keyring = AvailableKeyring();
    if (keyring == nullptr) return;
    for (const char* item : kPasswordItems) {
        const std::string stored = AccountValue(accountKey, item, "");
        // Sealed values need no cleanup; only keyring entries live outside the settings.
        if (IsKeyringReference(stored)) keyring->Remove(stored.substr(kReferencePrefix.size()));
    }
}

int MoveAccountPasswords(PasswordHome home) {
    int moved = 0;
    for (const std::string& key : AccountKeys()) {
        for (const char* item : kPasswordItems) moved += MovePassword(key, item, home) ? 1 : 0;
    }
    return moved;
}

PasswordHome SettlePasswordHome() {
    // With no keyring answering, nothing moves, and existing references stay as they are.
    if (AvailableKeyring() == nullptr) return PasswordHome::KeyFile;
    const PasswordHome home = KeyringWanted() ? PasswordHome::Keyring : PasswordHome::KeyFile;
    MoveAccountPasswords(home);
    return home;
}

}  // namespace orv
