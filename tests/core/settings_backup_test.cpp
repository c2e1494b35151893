// The settings backup: every setting of the maker's key, passwords only under a pass phrase,
// restored into an empty home.
#include "core/settings/settings_backup.h"

#include <gtest/gtest.h>

#include "core/accounts/accounts.h"
#include "core/secrets/secret_box.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Stores a font, an interval, a hashed program password, one account with two passwords, and a
// proxy in the backup's key, so each test has one value of every sort the backup treats
// differently.
void SaveSettings() {
    WriteSetting(setting::kMsgFont.name, "DejaVu Sans");
    WriteSetting(setting::kCFNMInterval.name, "25");
    WriteSetting(setting::kPassword.name, HashPassword("start-up"));
    Account account;
    account.key = "k0000";
    account.name = "Home";
    account.pop3User = "alice";
    account.pop3Pass = "pop secret";
    account.smtpPassword = "smtp secret";
    WriteAccount(account);
    SetKeyValue(SettingsBackupKey(), setting::kProxyServer.name, "proxy.local:1026");
}

class SettingsBackup : public ::testing::Test {
  protected:
    // Exports in one home and imports the text into a fresh one.
    ImportResult roundTrip(const std::string& exportPhrase, const std::string& importPhrase) {
        std::string text;
        {
            // The source home's scope ends with the export, so nothing of it is left when the
            // import runs.
            TempHome source;
            SaveSettings();
            text = ExportSettings(exportPhrase);
        }
        // target_ holds the fresh home until the fixture ends, so the test body reads what the
        // import wrote.
        target_ = std::make_unique<TempHome>();
        return ImportSettings(text, importPhrase);
    }

    ScriptedDesktop desk;
    std::unique_ptr<TempHome> target_;
};

TEST_F(SettingsBackup, WithoutPassPhraseNoPasswordLeavesTheHouse) {
    TempHome home;
    SaveSettings();
    const std::string text = ExportSettings();
    EXPECT_NE(text.find("\"MsgFont\"=\"DejaVu Sans\""), std::string::npos);
    EXPECT_NE(text.find("\"Name\"=\"Home\""), std::string::npos);
    // Without a pass phrase, neither account password nor the program's password hash is written.
    for (const char* password : {"\"POP3Pass\"", "\"SMTPPassword\"", "\"Password\"="})
        EXPECT_EQ(text.find(password), std::string::npos) << password;
    EXPECT_FALSE(BackupHoldsPasswords(text));
}

TEST_F(SettingsBackup, RestoredIntoAnEmptyHomeWithoutPasswords) {
    ASSERT_EQ(roundTrip("", ""), ImportResult::Done);
    EXPECT_EQ(Setting(setting::kMsgFont.name), "DejaVu Sans");
    EXPECT_EQ(Setting(setting::kCFNMInterval.name), "25");
    EXPECT_EQ(QueryValue(SettingsBackupKey(), setting::kProxyServer.name), "proxy.local:1026");
    const Account account = ReadAccount("k0000", AccountReader::Run);
    EXPECT_EQ(account.pop3User, "alice");
    // A backup made without a pass phrase restores the account with an empty password.
    EXPECT_EQ(account.pop3Pass, "");
}

TEST_F(SettingsBackup, PasswordsComeBackWithTheRightPassPhrase) {
    ASSERT_EQ(roundTrip("correct horse", "correct horse"), ImportResult::Done);
    const Account account = ReadAccount("k0000", AccountReader::Run);
    EXPECT_EQ(account.pop3Pass, "pop secret");
    EXPECT_EQ(account.smtpPassword, "smtp secret");
    // The restored password is stored sealed, not as plain text, and the restored hash still
    // matches its password.
    EXPECT_TRUE(IsSealedSecret(AccountValue("k0000", account_item::kPOP3Pass, "")));
    EXPECT_TRUE(PasswordMatchesHash(Setting(setting::kPassword.name), "start-up"));
}

TEST_F(SettingsBackup, AWrongPassPhraseImportsNothing) {
    // A wrong phrase refuses the whole import, so no setting and no account is written.
    ASSERT_EQ(roundTrip("correct horse", "wrong horse"), ImportResult::WrongPassPhrase);
    EXPECT_EQ(Setting(setting::kMsgFont.name), "");
    EXPECT_TRUE(AccountKeys().empty());
}

TEST_F(SettingsBackup, PassPhraseBackupHoldsNoReadablePassword) {
    TempHome home;
    SaveSettings();
    const std::string text = ExportSettings("phrase");
    EXPECT_TRUE(BackupHoldsPasswords(text));
    // No password text appears anywhere in a backup sealed with a phrase.
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST_F(SettingsBackup, RefusesFilesThatReachOutsideTheProgramsKeys) {
    TempHome home;
    const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
    // All three are refused: text with no header, a key under HKEY_CLASSES_ROOT, and a key whose
    // name only begins with the maker's key name.
    EXPECT_EQ(ImportSettings("not a registry file"), ImportResult::NotABackup);
    EXPECT_EQ(ImportSettings(header + "[HKEY_CLASSES_ROOT\\mailto\\shell]\r\n@=\"x\"\r\n"),
              ImportResult::NotABackup);
    EXPECT_EQ(ImportSettings(header + "[HKEY_CURRENT_USER\\Software\\KelbrunX]\r\n"),
              ImportResult::NotABackup);
}

}  // namespace
}  // namespace orv::test
