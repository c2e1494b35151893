// The settings backup: every setting of the program (the maker's key with the program's
// settings, accounts, filter rules and shared values) in the registry editor's export format.
// Passwords stay out unless the user asks for them and gives a pass phrase: then each account
// password travels encrypted under a key derived from that phrase (PBKDF2-HMAC-SHA256,
// AES-256-GCM), and an import turns it back into a password kept as the program keeps them.
#pragma once

#include <string>

namespace orv {

// The key the backup holds.
std::string SettingsBackupKey();

// The backup's text; an empty pass phrase leaves every password out.
std::string ExportSettings(const std::string& passPhrase = "");
// Whether the backup's text carries passwords, so the importer must ask for the pass phrase.
bool BackupHoldsPasswords(const std::string& text);

enum class ImportResult { Done, NotABackup, WrongPassPhrase };
// Reads the backup into the settings: its values replace those of the same names, others
// stay. A backup with passwords is refused whole when the pass phrase does not open them.
ImportResult ImportSettings(const std::string& text, const std::string& passPhrase = "");

// The same through files; a file that cannot be read or written throws a ProgramError.
void ExportSettingsToFile(const std::string& path, const std::string& passPhrase = "");
ImportResult ImportSettingsFromFile(const std::string& path, const std::string& passPhrase = "");

}  // namespace orv
