// Account passwords through the keyring interface: kept in the keyring when one answers,
// sealed with the key file when none does, moved between the two without loss, and never
// readable in the settings file.
#include "core/secrets/keyring_store.h"

#include <gtest/gtest.h>

#include <map>

#include "core/accounts/accounts.h"
#include "core/secrets/secret_box.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// A keyring held in memory that can be switched off, as a Secret Service that stops running.
class MemoryKeyring : public Keyring {
  public:
    bool Available() override { return running; }
    std::optional<std::string> Read(const std::string& entry) override {
        const auto found = entries.find(entry);
        if (!running || found == entries.end()) return std::nullopt;
        return found->second;
    }
    bool Write(const std::string& entry, const std::string& secret) override {
        if (!running || refuseWrites) return false;
        entries[entry] = secret;
        return true;
    }
    void Remove(const std::string& entry) override { entries.erase(entry); }

    bool running = true;
    bool refuseWrites = false;
    std::map<std::string, std::string> entries;
};

class KeyringStore : public ::testing::Test {
  protected:
    KeyringStore() { InstallKeyring(&keyring); }
    ~KeyringStore() override { InstallKeyring(nullptr); }

    Account saved(const std::string& key) {
        Account account;
        account.key = key;
        account.name = "Work " + key;
        account.pop3Pass = "pop-" + key + "-secret";
        account.smtpPassword = "smtp-" + key + "-secret";
        WriteAccount(account);
        return account;
    }
    std::string stored(const std::string& key, const char* item) {
        return AccountValue(key, item, "");
    }
    std::string settingsFile() {
        return TempHome::ReadFile(RegistryFilePath(RegRoot::CurrentUser));
    }

    TempHome home;
    ScriptedDesktop desk;
    MemoryKeyring keyring;
};

TEST_F(KeyringStore, PasswordsGoToTheKeyringWhenOneAnswers) {
    const Account account = saved("k0000");
    EXPECT_EQ(stored("k0000", account_item::kPOP3Pass),
              "$keyring$ORVAN Mail/k0000/POP3Pass (" + home.path() + ")");
    EXPECT_EQ(keyring.entries.at("ORVAN Mail/k0000/SMTPPassword (" + home.path() + ")"),
              "smtp-k0000-secret");
    const Account read = ReadAccount("k0000", AccountReader::Run);
    EXPECT_EQ(read.pop3Pass, account.pop3Pass);
    EXPECT_EQ(read.smtpPassword, account.smtpPassword);
    EXPECT_EQ(settingsFile().find("secret"), std::string::npos);
}

// The keyring is the desktop's, shared by every installation: a second data folder (a demo)
// with the same account key keeps its password apart, and references written before the folder
// was part of an entry's name are still read.
TEST_F(KeyringStore, InstallationsKeepTheirOwnEntries) {
    saved("k0000");
    {
        TempHome demo;
        Account other;
        other.key = "k0000";
        other.pop3Pass = "demo";
        WriteAccount(other);
        EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "demo");
    }
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "pop-k0000-secret");
    EXPECT_EQ(keyring.entries.size(), 3u);

    keyring.entries["ORVAN Mail/k0000/POP3Pass"] = "named-before";
    WriteAccountValue("k0000", account_item::kPOP3Pass, "$keyring$ORVAN Mail/k0000/POP3Pass");
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "named-before");
}

TEST_F(KeyringStore, ADeletedAccountLeavesNoPasswordInTheKeyring) {
    saved("k0000");
    saved("k0001");
    desk.boxAnswers.push_back("2;");  // No: the account stays, and so do its passwords
    EXPECT_FALSE(DeleteAccount("k0001", 2));
    EXPECT_EQ(keyring.entries.size(), 4u);
    desk.boxAnswers.push_back("1;");
    EXPECT_TRUE(DeleteAccount("k0001", 2));
    EXPECT_EQ(keyring.entries.size(), 2u);
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "pop-k0000-secret");
}

TEST_F(KeyringStore, WithoutKeyringPasswordsAreSealedWithTheKeyFile) {
    for (const bool refuse : {false, true}) {
        keyring.running = refuse;  // first a keyring that is gone, then one that refuses
        keyring.refuseWrites = refuse;
        saved("k0001");
        EXPECT_TRUE(IsSealedSecret(stored("k0001", account_item::kPOP3Pass)));
        EXPECT_EQ(ReadAccount("k0001", AccountReader::Run).pop3Pass, "pop-k0001-secret");
    }
    EXPECT_TRUE(keyring.entries.empty());
    EXPECT_EQ(settingsFile().find("secret"), std::string::npos);
}

TEST_F(KeyringStore, TheSettingKeepsPasswordsInTheKeyFile) {
    WriteSetting(setting::kPasswordsInKeyring.name, "0");
    saved("k0000");
    EXPECT_TRUE(IsSealedSecret(stored("k0000", account_item::kSMTPPassword)));
    EXPECT_TRUE(keyring.entries.empty());
}

TEST_F(KeyringStore, MovingBetweenTheHomesKeepsEveryPassword) {
    keyring.running = false;
    saved("k0000");
    saved("k0001");
    keyring.running = true;
    EXPECT_EQ(SettlePasswordHome(), PasswordHome::Keyring);
    EXPECT_EQ(keyring.entries.size(), 4u);
    EXPECT_TRUE(IsKeyringReference(stored("k0001", account_item::kSMTPPassword)));
    EXPECT_EQ(ReadAccount("k0001", AccountReader::Run).smtpPassword, "smtp-k0001-secret");

    WriteSetting(setting::kPasswordsInKeyring.name, "0");
    EXPECT_EQ(SettlePasswordHome(), PasswordHome::KeyFile);
    EXPECT_TRUE(keyring.entries.empty());
    keyring.running = false;
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "pop-k0000-secret");
    EXPECT_EQ(ReadAccount("k0001", AccountReader::Run).smtpPassword, "smtp-k0001-secret");
    EXPECT_EQ(settingsFile().find("secret"), std::string::npos);
}

TEST_F(KeyringStore, AKeyringThatStoppedLeavesItsPasswordsWhereTheyAre) {
    saved("k0000");
    keyring.running = false;
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "");
    EXPECT_EQ(SettlePasswordHome(), PasswordHome::KeyFile);
    EXPECT_TRUE(IsKeyringReference(stored("k0000", account_item::kPOP3Pass)));
    keyring.running = true;
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "pop-k0000-secret");
}

}  // namespace
}  // namespace orv::test
