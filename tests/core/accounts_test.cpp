// Account values, their defaults, and the Add, Delete and Standard commands on the registry.
#include "core/accounts.h"

#include <gtest/gtest.h>

#include "core/registry.h"
#include "core/secret_box.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

class Accounts : public ::testing::Test {
  protected:
    void addNamed(const std::string& key, const std::string& name) {
        WriteAccountValue(key, "Name", name);
    }
    std::string registryFile() {
        return TempHome::ReadFile(RegistryFilePath(RegRoot::CurrentUser));
    }

    TempHome home;
    ScriptedDesktop desk;
};

TEST_F(Accounts, KeyNamesHaveFourDigits) {
    EXPECT_EQ(AccountKeyName(0), "k0000");
    EXPECT_EQ(AccountKeyName(42), "k0042");
    EXPECT_EQ(AccountNumber("k0042"), 42);
}

TEST_F(Accounts, MissingValuesTakeTheDefaultsOfTheirReader) {
    addNamed("k0000", "");
    const Account run = ReadAccount("k0000", AccountReader::Run);
    const Account window = ReadAccount("k0000", AccountReader::Window);
    EXPECT_EQ(run.name, "Untitled");
    EXPECT_EQ(window.name, "Standard");
    EXPECT_EQ(run.included, "");
    EXPECT_EQ(window.included, "1");
    EXPECT_EQ(run.smtpUsername, "0");
    EXPECT_EQ(run.smtpPassword, "0");
    EXPECT_EQ(window.smtpUsername, "");
    EXPECT_EQ(window.smtpPassword, "");
    for (const Account& a : {run, window}) {
        EXPECT_EQ(a.pop3Port, "110");
        EXPECT_EQ(a.smtpPort, "25");
        EXPECT_EQ(a.smtpAuth, "0");
        EXPECT_EQ(a.smtpAfterPop3, "0");
        EXPECT_EQ(a.standardSig, "1");
        EXPECT_EQ(a.deleteMail, "1");
        EXPECT_EQ(a.standard, "0");
        EXPECT_EQ(a.pop3Security, "0");
        EXPECT_EQ(a.smtpSecurity, "0");
        EXPECT_EQ(a.pop3Pass, "");
    }
    EXPECT_EQ(SecurityOf("1"), Security::StartTls);
    EXPECT_EQ(SecurityOf("2"), Security::Tls);
    EXPECT_EQ(SecurityOf(""), Security::Plain);
}

TEST_F(Accounts, SavedPasswordsCannotBeReadFromTheSettingsFile) {
    Account account = ReadAccount("k0000", AccountReader::Window);
    account.name = "Work";
    account.pop3Server = "127.0.0.1";
    account.pop3Pass = "Pop-Secret-1";
    account.smtpPassword = "Smtp-Secret-2";
    account.pop3Security = "2";
    WriteAccount(account);

    const std::string file = registryFile();
    EXPECT_EQ(file.find("Pop-Secret-1"), std::string::npos);
    EXPECT_EQ(file.find("Smtp-Secret-2"), std::string::npos);
    const Account back = ReadAccount("k0000", AccountReader::Run);
    EXPECT_EQ(back.pop3Pass, "Pop-Secret-1");
    EXPECT_EQ(back.smtpPassword, "Smtp-Secret-2");
    EXPECT_EQ(back.name, "Work");
    EXPECT_EQ(back.pop3Security, "2");
    EXPECT_EQ(back.included, "1");
}

TEST_F(Accounts, PasswordsOfTheOldCipherAreReadAndSealedAtTheNextSave) {
    WriteAccountValue("k0000", "Name", "Old");
    WriteAccountValue("k0000", "POP3Pass", Crypt("legacy-pw", "KelbrunA"));
    Account account = ReadAccount("k0000", AccountReader::Window);
    EXPECT_EQ(account.pop3Pass, "legacy-pw");
    WriteAccount(account);
    EXPECT_TRUE(IsSealedSecret(AccountValue("k0000", "POP3Pass", "")));
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "legacy-pw");
}

TEST_F(Accounts, AddTakesTheFirstFreeKeyFromTheListedCountAndCountsOnlySavedAccounts) {
    for (const char* key : {"k0000", "k0001", "k0003"})
        addNamed(key, std::string("Account ") + key);
    SetKeyValue(kAccountsKey, "", "3");

    const std::string key = BeginAddAccount(3);
    EXPECT_EQ(key, "k0004");
    EXPECT_EQ(desk.sounds, std::vector<std::string>{"10"});
    EXPECT_FALSE(FinishAddAccount(key)) << "cancelled: nothing saved";
    EXPECT_EQ(AccountCount(), 3);
    EXPECT_EQ(AccountKeys().size(), 3u);

    addNamed(key, "New");
    EXPECT_TRUE(FinishAddAccount(key));
    EXPECT_EQ(AccountCount(), 4);
}

TEST_F(Accounts, DeleteRefusesTheOnlyAccountAndAsksForAnyOther) {
    addNamed("k0000", "Home");
    SetKeyValue(kAccountsKey, "", "1");
    EXPECT_FALSE(DeleteAccount("k0000", 1));
    EXPECT_EQ(desk.sounds, (std::vector<std::string>{"10", "05"}));
    ASSERT_EQ(desk.boxes.size(), 1u);
    EXPECT_EQ(desk.boxes[0].prompt, "This is your only account. You cannot delete it.");
    EXPECT_EQ(desk.boxes[0].title, "Cannot delete");

    addNamed("k0001", "Work");
    SetKeyValue(kAccountsKey, "", "2");
    desk.boxAnswers = {"2;", "1;"};
    EXPECT_FALSE(DeleteAccount("k0001", 2));
    EXPECT_EQ(desk.boxes[1].prompt, "Are you sure you want to delete the mail account \"Work\"?");
    EXPECT_EQ(desk.boxes[1].title, "Delete?");
    EXPECT_EQ(desk.boxes[1].buttons, "Yes;No");
    EXPECT_EQ(AccountKeys().size(), 2u);

    EXPECT_TRUE(DeleteAccount("k0001", 2));
    EXPECT_EQ(AccountKeys(), std::vector<std::string>{"k0000"});
    EXPECT_EQ(AccountCount(), 1);
}

TEST_F(Accounts, StandardLeavesExactlyOneStandardAccount) {
    const std::vector<std::string> keys = {"k0000", "k0001", "k0002"};
    for (const std::string& key : keys) addNamed(key, "Account " + key);
    WriteAccountValue("k0000", "Standard", "1");
    WriteAccountValue("k0002", "Standard", "1");

    const std::vector<std::string> texts = MakeStandardAccount(keys, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"Account k0000", "Account k0001 (Standard)",
                                               "Account k0002"}));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(AccountValue(keys[i], "Standard", ""), i == 1 ? "1" : "0") << keys[i];
    }
}

}  // namespace
}  // namespace orv::test
