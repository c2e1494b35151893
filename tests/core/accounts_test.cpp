// Account values, their defaults, and the Add, Delete and Standard commands on the registry.
#include "core/accounts/accounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "core/secrets/secret_box.h"
#include "core/settings/registry.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Each test gets its own temporary home, so the settings file starts empty, and a scripted desktop
// that records sounds and boxes and plays back queued answers.
class Accounts : public ::testing::Test {
  protected:
    // Writing only the name is enough for AccountKeys to list the key, which the Add and Delete
    // tests rely on.
    void addNamed(const std::string& key, const std::string& name) {
        WriteAccountValue(key, account_item::kName, name);
    }
    // The raw text of the current user's settings file, searched for passwords in clear.
    std::string registryFile() {
        return TempHome::ReadFile(RegistryFilePath(RegRoot::CurrentUser));
    }

    // As members, home is built before desk and destroyed after it.
    TempHome home;
    ScriptedDesktop desk;
};

// Key names are "k" plus the number padded to four digits, and AccountNumber turns k0042 back into
// 42.
TEST_F(Accounts, KeyNamesHaveFourDigits) {
    EXPECT_EQ(AccountKeyName(0), "k0000");
    EXPECT_EQ(AccountKeyName(42), "k0042");
    EXPECT_EQ(AccountNumber("k0042"), 42);
}

TEST_F(Accounts, MissingValuesTakeTheDefaultsOfTheirReader) {
    // An empty name counts as missing. The two readers differ only in the defaults for name,
    // included and the SMTP login texts; every other field gets the same default from both.
    addNamed("k0000", "");
    const Account run = ReadAccount("k0000", AccountReader::Run);
    const Account window = ReadAccount("k0000", AccountReader::Window);
    EXPECT_EQ(run.name, "Untitled");
    EXPECT_EQ(window.name, "Standard");
    EXPECT_FALSE(run.included);
    EXPECT_TRUE(window.included);
    EXPECT_EQ(run.smtpUsername, "0");
    EXPECT_EQ(run.smtpPassword, "0");
    EXPECT_EQ(window.smtpUsername, "");
    EXPECT_EQ(window.smtpPassword, "");
    for (const Account& a : {run, window}) {
        EXPECT_EQ(a.pop3Port, 110);
        EXPECT_EQ(a.smtpPort, 25);
        EXPECT_FALSE(a.smtpAuth);
        EXPECT_FALSE(a.smtpAfterPop3);
        EXPECT_EQ(a.standardSig, 1);
        EXPECT_TRUE(a.deleteMail);
        EXPECT_FALSE(a.standard);
        EXPECT_EQ(a.pop3Security, Security::Plain);
        EXPECT_EQ(a.smtpSecurity, Security::Plain);
        EXPECT_EQ(a.pop3Pass, "");
    }
}

// An empty stored text counts as missing: the reader's default.
TEST_F(Accounts, FlagsAreTrueForAnyNonZeroNumber) {
    // Each stored text goes to both flags, so one row checks both defaults. "" gives each flag its
    // own default (smtpAuth false, deleteMail true), while "abc" reads as zero and so false for
    // both.
    struct Case {
        const char* stored;
        bool smtpAuth;    // default "0"
        bool deleteMail;  // default "1"
    };
    const Case cases[] = {
        {"1", true, true}, {"-1", true, true},    {"0", false, false},
        {"", false, true}, {"abc", false, false},
    };
    for (const Case& c : cases) {
        WriteAccountValue("k0000", account_item::kSMTPAuth, c.stored);
        WriteAccountValue("k0000", account_item::kDeleteMail, c.stored);
        const Account account = ReadAccount("k0000", AccountReader::Run);
        EXPECT_EQ(account.smtpAuth, c.smtpAuth) << c.stored;
        EXPECT_EQ(account.deleteMail, c.deleteMail) << c.stored;
    }
}

TEST_F(Accounts, PortsOutsideOneTo65535ReadAsNoPort) {
    struct Case {
        const char* stored;
        std::uint16_t pop3Port, smtpPort;
    };
    // Each text goes to both ports, so only "" tells them apart by falling back to 110 and 25.
    // "0", and anything that is not wholly a number in 1..65535, such as "12ab", "-1" or "65536",
    // reads as 0.
    const Case cases[] = {
        {"110", 110, 110},       {"0", 0, 0},     {"", 110, 25}, {"70000", 0, 0}, {"12ab", 0, 0},
        {"65535", 65535, 65535}, {"65536", 0, 0}, {"-1", 0, 0},
    };
    for (const Case& c : cases) {
        WriteAccountValue("k0000", account_item::kPOP3Port, c.stored);
        WriteAccountValue("k0000", account_item::kSMTPPort, c.stored);
        const Account account = ReadAccount("k0000", AccountReader::Window);
        EXPECT_EQ(account.pop3Port, c.pop3Port) << c.stored;
        EXPECT_EQ(account.smtpPort, c.smtpPort) << c.stored;
    }
}

TEST_F(Accounts, SecurityValuesOtherThanOneAndTwoArePlain) {
    // Stored 1 and 2 give StartTls and Tls; 0 and any other number, such as 7, give Plain.
    const std::pair<const char*, Security> cases[] = {{"0", Security::Plain},
                                                      {"1", Security::StartTls},
                                                      {"2", Security::Tls},
                                                      {"7", Security::Plain}};
    for (const auto& [stored, security] : cases) {
        WriteAccountValue("k0000", account_item::kPOP3Security, stored);
        WriteAccountValue("k0000", account_item::kSMTPSecurity, stored);
        const Account account = ReadAccount("k0000", AccountReader::Run);
        EXPECT_EQ(account.pop3Security, security) << stored;
        EXPECT_EQ(account.smtpSecurity, security) << stored;
    }
}

TEST_F(Accounts, WritingStoresTheTextsOfTheAccountWindowAndReadsBackTheSameAccount) {
    // The Window reader reads -1 as a set flag, and WriteAccount stores it back as "1", as the
    // table below expects.
    WriteAccountValue("k0000", account_item::kSMTPAuth, "-1");
    Account account = ReadAccount("k0000", AccountReader::Window);
    account.name = "Work";
    account.pop3Server = "pop.example.org";
    account.pop3Port = 995;
    account.pop3Security = Security::Tls;
    account.smtpPort = 587;
    account.smtpSecurity = Security::StartTls;
    account.smtpUsername = "ann";
    account.deleteMail = false;
    account.standardSig = 3;
    account.userFullName = "Änne Müller";
    account.standard = true;
    WriteAccount(account);

    // The texts WriteAccount must leave in the settings: ports and standardSig in decimal,
    // security as 1 or 2, and flags as 0 or 1. The full name keeps its non-ASCII letters as given.
    const std::pair<const char*, const char*> stored[] = {
        {account_item::kName, "Work"},
        {account_item::kPOP3Port, "995"},
        {account_item::kPOP3Security, "2"},
        {account_item::kSMTPPort, "587"},
        {account_item::kSMTPSecurity, "1"},
        {account_item::kSMTPAuth, "1"},
        {account_item::kSMTPafterPOP3, "0"},
        {account_item::kIncluded, "1"},
        {account_item::kDeleteMail, "0"},
        {account_item::kStandardSig, "3"},
        {account_item::kUserFullName, "Änne Müller"},
        {account_item::kSMTPUsername, "ann"},
    };
    for (const auto& [item, text] : stored)
        EXPECT_EQ(AccountValue("k0000", item, "missing"), text) << item;
    // account.standard was true, yet WriteAccount leaves the Standard value unwritten, so the
    // fallback text comes back.
    EXPECT_EQ(AccountValue("k0000", account_item::kStandard, "missing"), "missing")
        << "Standard belongs to the Standard command";

    // Standard is cleared before comparing because it was never stored. Every other field must
    // survive the write and the read.
    account.standard = false;
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Window), account);
}

TEST_F(Accounts, SavedPasswordsCannotBeReadFromTheSettingsFile) {
    Account account = ReadAccount("k0000", AccountReader::Window);
    account.name = "Work";
    account.pop3Server = "127.0.0.1";
    account.pop3Pass = "Pop-Secret-1";
    account.smtpPassword = "Smtp-Secret-2";
    WriteAccount(account);

    // The whole settings file is searched for both passwords in clear, and neither is found, yet
    // the Run reader below returns them unchanged.
    const std::string file = registryFile();
    EXPECT_EQ(file.find("Pop-Secret-1"), std::string::npos);
    EXPECT_EQ(file.find("Smtp-Secret-2"), std::string::npos);
    const Account back = ReadAccount("k0000", AccountReader::Run);
    EXPECT_EQ(back.pop3Pass, "Pop-Secret-1");
    EXPECT_EQ(back.smtpPassword, "Smtp-Secret-2");
    EXPECT_EQ(back.name, "Work");
    // The Run reader defaults included to false, so true here means WriteAccount stored the Window
    // value "1".
    EXPECT_TRUE(back.included);
}

TEST_F(Accounts, PasswordsOfTheOldCipherAreReadAndSealedAtTheNextSave) {
    WriteAccountValue("k0000", account_item::kName, "Old");
    // The password is stored in the older Crypt form. Reading must still give it in clear, and the
    // next WriteAccount must replace it with a sealed secret.
    WriteAccountValue("k0000", account_item::kPOP3Pass, Crypt("legacy-pw", "KelbrunA"));
    Account account = ReadAccount("k0000", AccountReader::Window);
    EXPECT_EQ(account.pop3Pass, "legacy-pw");
    WriteAccount(account);
    EXPECT_TRUE(IsSealedSecret(AccountValue("k0000", account_item::kPOP3Pass, "")));
    EXPECT_EQ(ReadAccount("k0000", AccountReader::Run).pop3Pass, "legacy-pw");
}

TEST_F(Accounts, AddTakesTheFirstFreeKeyFromTheListedCountAndCountsOnlySavedAccounts) {
    // k0002 is left free, so the gap does not matter: the search starts at the listed count 3,
    // finds k0003 taken and returns k0004.
    for (const char* key : {"k0000", "k0001", "k0003"})
        addNamed(key, std::string("Account ") + key);
    SetKeyValue(AccountsKey(), "", "3");

    const std::string key = BeginAddAccount(3);
    EXPECT_EQ(key, "k0004");
    EXPECT_EQ(desk.sounds, std::vector<std::string>{"10"});
    // Nothing has been written under k0004 yet, so finishing counts as cancelled, and the count
    // and the key list stay at 3.
    EXPECT_FALSE(FinishAddAccount(key)) << "cancelled: nothing saved";
    EXPECT_EQ(AccountCount(), 3);
    EXPECT_EQ(AccountKeys().size(), 3u);

    // Once the new key has a name, FinishAddAccount saves it and the count becomes 4.
    addNamed(key, "New");
    EXPECT_TRUE(FinishAddAccount(key));
    EXPECT_EQ(AccountCount(), 4);
}

TEST_F(Accounts, DeleteRefusesTheOnlyAccountAndAsksForAnyOther) {
    addNamed("k0000", "Home");
    SetKeyValue(AccountsKey(), "", "1");
    // With a listed count of 1 the delete is refused without a question: two sounds and one box.
    EXPECT_FALSE(DeleteAccount("k0000", 1));
    EXPECT_EQ(desk.sounds, (std::vector<std::string>{"10", "05"}));
    ASSERT_EQ(desk.boxes.size(), 1u);
    EXPECT_EQ(desk.boxes[0].prompt, "This is your only account. You cannot delete it.");
    EXPECT_EQ(desk.boxes[0].title, "Cannot delete");

    addNamed("k0001", "Work");
    SetKeyValue(AccountsKey(), "", "2");
    // The queued answers pick button 2 (No) first and then button 1 (Yes). The first delete
    // therefore keeps both accounts, and the second removes k0001 and lowers the count to 1.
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
    WriteAccountValue("k0000", account_item::kStandard, "1");
    WriteAccountValue("k0002", account_item::kStandard, "1");

    // Two accounts start marked. Making index 1 the standard sets the other two to "0", and the
    // returned texts add " (Standard)" only after the chosen name.
    const std::vector<std::string> texts = MakeStandardAccount(keys, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"Account k0000", "Account k0001 (Standard)",
                                               "Account k0002"}));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(AccountValue(keys[i], account_item::kStandard, ""), i == 1 ? "1" : "0")
            << keys[i];
    }
}

}  // namespace
}  // namespace orv::test
