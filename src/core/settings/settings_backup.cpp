/*
 * Builds and reads the settings backup as registry-export text of the program's key. Export takes
 * ExportKey's text line by line and drops every stored password line. When a pass phrase is given,
 * it adds that account's passwords, sealed by one PhraseBox, after each account section, so all
 * sealed values of one backup share a salt and a single derived key. Import first checks that
 * every section lies under the program's key and that the phrase opens every sealed value. Only
 * then does it write the text into the registry and turn the sealed values into passwords kept in
 * the program's own form.
 */
#include "core/settings/settings_backup.h"

#include <cerrno>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "core/accounts/accounts.h"
#include "core/atomic_file.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "core/secrets/aes_gcm.h"
#include "core/secrets/keyring_store.h"
#include "core/secrets/secret_box.h"
#include "core/settings/registry.h"

namespace orv {

namespace {

// Marks a value sealed by PhraseBox; what follows it is Base64 of the salt and the AES-GCM output.
const std::string kPhrasePrefix = "$passphrase$";
// The start of a section line of a registry export for the current user; OnlyOwnKeys joins it with
// the backup key.
const std::string kKeyRoot = "[HKEY_CURRENT_USER\\";
constexpr std::size_t kSaltBytes = 16;

using crypto::Bytes;
using crypto::Key;

// The value lines that carry passwords: the two of an account and the start-up password.
const char* const kAccountPasswordLines[] = {"\"POP3Pass\"=", "\"SMTPPassword\"="};
const char kStartupPasswordLine[] = "\"Password\"=";

// One PBKDF2-SHA256 run over the phrase and kSaltBytes of salt with kPasswordHashRounds rounds,
// filling the whole key; a failed derivation throws instead of returning a key that was never
// derived.
Key DeriveKey(const std::string& passPhrase, const unsigned char* salt) {
    Key key{};
    if (!crypto::Pbkdf2Sha256(passPhrase, salt, kSaltBytes, kPasswordHashRounds, key.data(),
                              key.size())) {
        throw ProgramError(err::InternalError, "Pass phrase derivation failed");
    }
    return key;
}

// AES-256-GCM under a key derived once per backup; each value has its own nonce.
class PhraseBox {
  public:
    explicit PhraseBox(std::string passPhrase) : passPhrase_(std::move(passPhrase)) {}

    // The salt is drawn on the first Seal only, so every value sealed by one box carries the same
    // salt and KeyFor derives the key just once; the result is the prefix plus Base64 of salt
    // followed by the sealed bytes.
    std::string Seal(const std::string& plain) {
        if (salt_.empty()) salt_ = crypto::RandomBytes(kSaltBytes);
        Bytes out = salt_;
        const Bytes sealed = crypto::SealAesGcm(KeyFor(salt_.data()), plain);
        out.insert(out.end(), sealed.begin(), sealed.end());
        return kPhrasePrefix + crypto::ToBase64(out);
    }

    // The plain text, or nothing when the phrase does not open the value.
    std::optional<std::string> Open(const std::string& stored) {
        // The caller must pass a value that starts with kPhrasePrefix, since that many characters
        // are cut off unread; bad Base64 or fewer than kSaltBytes bytes give nothing, as does a
        // failed OpenAesGcm on the bytes after the salt.
        const std::optional<Bytes> bytes = crypto::FromBase64(stored.substr(kPhrasePrefix.size()));
        if (!bytes || bytes->size() < kSaltBytes) return std::nullopt;
        return crypto::OpenAesGcm(KeyFor(bytes->data()), bytes->data() + kSaltBytes,
                                  bytes->size() - kSaltBytes);
    }

  private:
    // Keys are cached by salt, so opening many values of one backup runs PBKDF2 once per distinct
    // salt; the reference stays valid because std::map never moves its elements when it inserts.
    const Key& KeyFor(const unsigned char* salt) {
        const std::string saltText(reinterpret_cast<const char*>(salt), kSaltBytes);
        auto found = keys_.find(saltText);
        if (found == keys_.end()) {
            found = keys_.emplace(saltText, DeriveKey(passPhrase_, salt)).first;
        }
        return found->second;
    }

    std::string passPhrase_;
    Bytes salt_;
    std::map<std::string, Key> keys_;
};

// Splits on LF and drops one trailing CR per line, so CRLF and LF text give the same lines; a last
// line without a line end is kept, while a final line end adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Only the two account password lines match; the start-up password line is handled separately by
// ExportSettings.
bool IsPasswordLine(const std::string& line) {
    for (const char* start : kAccountPasswordLines)
        if (line.starts_with(start)) return true;
    return false;
}

// The account key of a section line below the accounts key ("...\Accounts\k0001]"), or "".
std::string AccountOfSection(const std::string& line) {
    const std::string marker = "\\Accounts\\";
    const std::size_t at = FindNoCase(line, marker);
    if (!line.starts_with("[") || !line.ends_with("]") || at == std::string::npos) return "";
    // For "[...\Accounts\k0001]" the key runs from after the marker to before the closing bracket,
    // giving "k0001"; a deeper section such as "...\Accounts\k0001\Sub]" still holds a backslash
    // and gives "", and the accounts key itself lacks the marker's trailing backslash, so it gives
    // "" as well.
    const std::string key = line.substr(at + marker.size(), line.size() - 1 - at - marker.size());
    return key.find('\\') == std::string::npos ? key : "";
}

std::string PasswordLines(const std::string& key, PhraseBox& box) {
    // Reads the account's passwords as plain text and seals each non-empty one; an empty password
    // produces no line.
    const Account account = ReadAccount(key, AccountReader::Window);
    std::string lines;
    const std::pair<const char*, const std::string*> passwords[] = {
        {kAccountPasswordLines[0], &account.pop3Pass},
        {kAccountPasswordLines[1], &account.smtpPassword}};
    for (const auto& [start, plain] : passwords) {
        if (!plain->empty()) lines += std::string(start) + "\"" + box.Seal(*plain) + "\"\r\n";
    }
    return lines;
}

// Every section of a backup lies below the maker's key of the current user.
bool OnlyOwnKeys(const std::vector<std::string>& lines) {
    // The character right after the own key must end the key name or start a subkey, so a sibling
    // key whose name merely begins with the same text is refused; lines that are not section
    // headers are not checked, and an empty text counts as no backup.
    const std::string own = kKeyRoot + SettingsBackupKey();
    for (const std::string& line : lines) {
        if (!line.starts_with("[")) continue;
        if (!StartsWithNoCase(line, own)) return false;
        const char next = line[own.size()];
        if (next != ']' && next != '\\') return false;
    }
    return !lines.empty();
}

// The values encrypted under the pass phrase, as they stand in the text.
std::vector<std::string> PhraseValues(const std::vector<std::string>& lines) {
    std::vector<std::string> values;
    for (const std::string& line : lines) {
        if (!IsPasswordLine(line)) continue;
        // For "POP3Pass"="$passphrase$QUJD" the value is $passphrase$QUJD, the text from the
        // prefix up to the last quote; password lines without the prefix are skipped.
        const std::size_t start = line.find(kPhrasePrefix);
        const std::size_t end = line.rfind('"');
        if (start != std::string::npos && end > start)
            values.push_back(line.substr(start, end - start));
    }
    return values;
}

// After the import: each password that came encrypted under the phrase is kept as the
// program keeps passwords.
void SettleImportedPasswords(PhraseBox& box) {
    for (const std::string& key : AccountKeys()) {
        for (const char* item : {account_item::kPOP3Pass, account_item::kSMTPPassword}) {
            // Only values that still carry the prefix are rewritten; a value the phrase does not
            // open is stored as an empty password.
            const std::string stored = AccountValue(key, item, "");
            if (!stored.starts_with(kPhrasePrefix)) continue;
            WriteAccountValue(key, item,
                              KeepAccountPassword(key, item, box.Open(stored).value_or("")));
        }
    }
}

}  // namespace

std::string SettingsBackupKey() {
    return "Software\\Kelbrun";
}

// Every exported password line is dropped, whatever its form, and with no phrase the start-up
// password line goes too; with a phrase, each account section line is followed by freshly sealed
// copies of that account's passwords, and all lines are rejoined with CRLF.
std::string ExportSettings(const std::string& passPhrase) {
    const std::string exported = ExportKey(SettingsBackupKey());
    PhraseBox box(passPhrase);
    std::string text;
    for (const std::string& line : Lines(exported)) {
        if (IsPasswordLine(line)) continue;
        if (passPhrase.empty() && line.starts_with(kStartupPasswordLine)) continue;
        text += line + "\r\n";
        const std::string key = AccountOfSection(line);
        if (!passPhrase.empty() && !key.empty()) text += PasswordLines(key, box);
    }
    return text;
}

bool BackupHoldsPasswords(const std::string& text) {
    return !PhraseValues(Lines(text)).empty();
}

ImportResult ImportSettings(const std::string& text, const std::string& passPhrase) {
    const std::vector<std::string> lines = Lines(text);
    // Both the key check and the opening of every sealed value run before ImportRegistryText, so a
    // foreign backup or a wrong phrase changes nothing; the same box later opens the values again
    // from its key cache.
    if (!OnlyOwnKeys(lines)) return ImportResult::NotABackup;
    PhraseBox box(passPhrase);
    for (const std::string& value : PhraseValues(lines)) {
        if (!box.Open(value)) return ImportResult::WrongPassPhrase;
    }
    // The whole original text is imported, sealed values included; SettleImportedPasswords then
    // replaces them where they were written.
    if (!ImportRegistryText(text)) return ImportResult::NotABackup;
    SettleImportedPasswords(box);
    return ImportResult::Done;
}

void ExportSettingsToFile(const std::string& path, const std::string& passPhrase) {
    WriteFileAtomically(path, ExportSettings(passPhrase));
}

ImportResult ImportSettingsFromFile(const std::string& path, const std::string& passPhrase) {
    std::string text;
    // errno is read as the failed read left it.
    if (!ReadWholeFile(path, text)) throw ErrorFromErrno(errno, path);
    return ImportSettings(text, passPhrase);
}

}  // namespace orv
