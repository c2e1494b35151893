// The start-up password and the secrets kept in the settings.
#include "core/secrets/password_protection.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include "core/secrets/secret_box.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/text_codec.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::ScriptedDesktop;
using test::TempHome;

// Per character, Crypt adds the key's code to the text's code and takes 95 off a sum above 126, so
// results stay among the 95 printable codes 32 to 126; DeCrypt undoes it.
TEST(Crypt, AddsTheKeyCodesAndWrapsIntoThePrintableRange) {
    EXPECT_EQ(Crypt("A", ">"), " ") << "65 + 62 = 127 is stored as code 32";
    EXPECT_EQ(DeCrypt(" ", ">"), "A");
    EXPECT_EQ(Crypt("!!", "!~"), "B@") << "33 + 33 = 66; 33 + 126 = 159 - 95 = 64";
    EXPECT_EQ(Crypt("", "OrvanMail"), "");
    EXPECT_EQ(DeCrypt("", "OrvanMail"), "");

    // Twenty characters under a nine-letter key use the key written four times.
    const std::string text = "twenty characters!!!";
    const std::string key = "Abcdefghi";
    std::string expected;
    // The key repeats from its start: character i uses key character i mod 9, so position 18 uses
    // the first key letter again.
    for (std::size_t i = 0; i < text.size(); ++i)
        expected += Crypt(text.substr(i, 1), key.substr(i % 9, 1));
    EXPECT_EQ(Crypt(text, key), expected);

    std::string printable;
    for (int c = 32; c <= 126; ++c) printable += static_cast<char>(c);
    // Every printable code must round-trip, which covers sums on both sides of the wrap.
    EXPECT_EQ(DeCrypt(Crypt(printable, "OrvanMail"), "OrvanMail"), printable);
}

TEST(SecretBox, PasswordHashesAreSaltedAndVerified) {
    const std::string hash = HashPassword("open sesame");
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_EQ(hash.find("open sesame"), std::string::npos);
    // A second hash of the same password differs, so equal passwords do not give equal stored
    // values.
    EXPECT_NE(HashPassword("open sesame"), hash);
    EXPECT_TRUE(PasswordMatchesHash(hash, "open sesame"));
    EXPECT_FALSE(PasswordMatchesHash(hash, "open sesamE"));
    // A truncated hash must be refused, not read as a shorter valid one.
    EXPECT_FALSE(PasswordMatchesHash(hash.substr(0, hash.size() - 4), "open sesame"));
}

TEST(SecretBox, AccountPasswordsAreSealedUnderAPrivateKeyFile) {
    TempHome home;
    const std::string sealed = StoreAccountPassword("hunter2");
    EXPECT_TRUE(IsSealedSecret(sealed));
    EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
    EXPECT_NE(StoreAccountPassword("hunter2"), sealed) << "a fresh nonce for every value";
    EXPECT_EQ(ReadAccountPassword(sealed), "hunter2");
    // An empty password is stored as the empty string, not sealed.
    EXPECT_EQ(StoreAccountPassword(""), "");

    struct stat info {};
    ASSERT_EQ(stat(SecretKeyPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::string altered = sealed;
    // One character near the end is changed, to A or to B so that it surely differs; opening must
    // then fail and reading must give the empty string.
    altered[altered.size() - 6] = altered[altered.size() - 6] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(OpenSealedSecret(altered).has_value());
    EXPECT_EQ(ReadAccountPassword(altered), "");

    // Values of the old cipher are still read.
    EXPECT_EQ(ReadAccountPassword(Crypt("hunter2", "KelbrunA")), "hunter2");

    std::remove(SecretKeyPath().c_str());
    EXPECT_FALSE(OpenSealedSecret(sealed).has_value()) << "another installation's key is needed";
}

class PasswordProtection : public ::testing::Test {
  protected:
    std::string stored() { return Setting(setting::kPassword.name); }
    void setPassword(const std::string& password) {
        // Two answers, the new password and its confirmation; the leading number picks the button
        // by its position, 1 being the first. Boxes and sounds are cleared afterwards so each test
        // counts only its own.
        desk.boxAnswers = {"1;" + password, "1;" + password};
        SetPasswordProtection();
        desk.boxes.clear();
        desk.sounds.clear();
    }

    TempHome home;
    ScriptedDesktop desk;
};

// Stands in for the main window and records each command word sent to it, so a test can see that a
// wrong password asks the program to exit.
struct ExitRecorder : CommandBox {
    std::vector<std::string> words;
    void SendCommand(const std::string& word) override { words.push_back(word); }
};

TEST_F(PasswordProtection, WithoutPasswordNothingIsAskedAndTheDialogueSetsOne) {
    EXPECT_TRUE(CheckStartupPassword());
    EXPECT_TRUE(desk.boxes.empty());

    desk.boxAnswers = {"1;Pa55 word", "1;Pa55 word"};
    SetPasswordProtection();
    // Three boxes: the new password, its confirmation and the message that it was saved.
    ASSERT_EQ(desk.boxes.size(), 3u);
    EXPECT_EQ(desk.boxes[0].prompt, "Please enter your new password:");
    EXPECT_EQ(desk.boxes[0].title, "Enter new password");
    EXPECT_EQ(desk.boxes[0].extra, ExtraControl::PasswordLine);
    EXPECT_EQ(desk.boxes[1].title, "Confirm password");
    EXPECT_EQ(desk.boxes[2].prompt, "Your new password has been saved.");
    EXPECT_TRUE(PasswordProtectionOn());
    EXPECT_TRUE(IsPasswordHash(stored()));
    EXPECT_EQ(TempHome::ReadFile(RegistryFilePath(RegRoot::CurrentUser)).find("Pa55 word"),
              std::string::npos);
}

TEST_F(PasswordProtection, StartupCheckLetsOnlyTheRightPasswordIn) {
    setPassword("Pa55 word");
    struct Case {
        std::string answer;
        bool goesOn;
        std::vector<std::string> sounds;
        std::size_t boxes;
    };
    // Right password: sounds 31 then 32 and one box. Wrong case: 31 then 33 and a second box
    // saying the program will not start. Button 2, Exit: only 31 and one box, and the check fails
    // although the typed password is right.
    for (const Case& c :
         {Case{"1;Pa55 word", true, {"31", "32"}, 1}, Case{"1;pa55 word", false, {"31", "33"}, 2},
          Case{"2;Pa55 word", false, {"31"}, 1}}) {
        SCOPED_TRACE(c.answer);
        desk.boxes.clear();
        desk.sounds.clear();
        desk.boxAnswers = {c.answer};
        EXPECT_EQ(CheckStartupPassword(), c.goesOn);
        EXPECT_EQ(desk.sounds, c.sounds);
        ASSERT_EQ(desk.boxes.size(), c.boxes);
        EXPECT_EQ(desk.boxes[0].prompt,
                  "Please enter your password to get access to the mail system.");
        EXPECT_EQ(desk.boxes[0].buttons, "OK;Exit");
        EXPECT_EQ(desk.boxes[0].extra, ExtraControl::PasswordLine);
        if (c.boxes == 2) {
            EXPECT_EQ(desk.boxes[1].prompt,
                      "You entered the wrong password. ORVAN Mail will not be started.");
            EXPECT_EQ(desk.boxes[1].title, "Wrong password");
        }
    }
}

// A stored hash made the way the program makes them, with the given number of rounds.
std::string HashWithRounds(const std::string& password, int rounds) {
    // Salt and rounds are fixed so the test can build stored values itself; the salt is exactly 16
    // bytes.
    const std::string salt = "sixteen bytes!!!";
    unsigned char hash[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), rounds, EVP_sha256(), sizeof hash, hash);
    auto base64 = [](const unsigned char* data, int size) {
        // Base64 needs four characters per three bytes, rounded up: 16 bytes of salt give 4 * 6 =
        // 24 characters and the 32-byte hash gives 4 * 11 = 44.
        std::string text(4 * ((static_cast<std::size_t>(size) + 2) / 3), '\0');
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, size);
        return text;
    };
    // The stored form is the scheme name, the round count, the salt and the hash, each led by a
    // dollar sign.
    return "$pbkdf2-sha256$" + std::to_string(rounds) + "$" +
           base64(reinterpret_cast<const unsigned char*>(salt.data()), 16) + "$" +
           base64(hash, sizeof hash);
}

TEST_F(PasswordProtection, StoredHashWithFewerRoundsThanTheProgramUsesIsRefused) {
    // A value built here with the program's own round count must match, which ties this builder to
    // the program's format.
    EXPECT_TRUE(PasswordMatchesHash(HashWithRounds("Pa55 word", kPasswordHashRounds), "Pa55 word"));
    const std::string cheaper = HashWithRounds("Pa55 word", kPasswordHashRounds - 1);
    EXPECT_FALSE(PasswordMatchesHash(cheaper, "Pa55 word"));

    // A well-formed hash of the right password with only 1000 rounds is treated at start-up like a
    // wrong password.
    WriteSetting(setting::kPassword.name, HashWithRounds("Pa55 word", 1000));
    desk.boxAnswers = {"1;Pa55 word"};
    EXPECT_FALSE(CheckStartupPassword());
    ASSERT_EQ(desk.boxes.size(), 2u);
    EXPECT_EQ(desk.boxes[1].title, "Wrong password");
}

TEST_F(PasswordProtection, PasswordOfTheOldCipherIsAcceptedAndReplacedByAHash) {
    WriteSetting(setting::kPassword.name, Crypt("legacy", "OrvanMail"));
    desk.boxAnswers = {"1;legacy"};
    EXPECT_TRUE(CheckStartupPassword());
    // The first successful check replaces the old cipher text with a hash, and the second check
    // must pass against that hash.
    EXPECT_TRUE(IsPasswordHash(stored()));
    desk.boxAnswers = {"1;legacy"};
    EXPECT_TRUE(CheckStartupPassword());
}

// Versions from before UTF-8 text kept a password with national letters in Windows-1252: in
// the old cipher, or hashed in that form.
TEST_F(PasswordProtection, OlderFormsOfANationalPasswordMatchAndAreHashedAgain) {
    // The literal is split before the final e because the hex escape would otherwise take the e as
    // one more hex digit.
    const std::string password =
        "Gr\xC3\xBC\xC3\x9F"
        "e";
    const std::string windows1252 = Utf8ToCp1252(password);
    // The old cipher worked on Windows-1252 bytes and its result is kept in UTF-8 form; the
    // assertion checks that converting back gives the cipher bytes.
    const std::string cipher = Cp1252ToUtf8(Crypt(windows1252, "OrvanMail"));
    ASSERT_EQ(Utf8ToCp1252(cipher), Crypt(windows1252, "OrvanMail"));
    for (const std::string& old : {cipher, HashWithRounds(windows1252, kPasswordHashRounds)}) {
        // Removing the copy kept with the mail makes each pass depend on the setting alone.
        std::remove(home.file("startup-password.hash").c_str());
        WriteSetting(setting::kPassword.name, old);
        desk.boxAnswers = {
            "1;Gr\xC3\xBC\xC3\x9F"
            "E"};
        EXPECT_FALSE(CheckStartupPassword());
        desk.boxAnswers = {"1;" + password};
        EXPECT_TRUE(CheckStartupPassword());
        // After the right answer the setting holds a new hash of the UTF-8 password.
        EXPECT_TRUE(PasswordMatchesHash(stored(), password));
    }
}

// Moved aside, unreadable or looked for in another folder, the settings do not open the mail.
TEST_F(PasswordProtection, TheHashKeptWithTheMailAsksWhenTheSettingsHaveNone) {
    setPassword("Pa55 word");
    const std::string copy = home.file("startup-password.hash");
    struct stat info {};
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    // The copy must be readable by the user alone and equal to the setting.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(TempHome::ReadFile(copy), stored());

    std::remove(RegistryFilePath(RegRoot::CurrentUser).c_str());
    // The cached settings are dropped so that the removed settings file is noticed.
    ResetRegistryCache();
    ASSERT_EQ(stored(), "");
    EXPECT_TRUE(PasswordProtectionOn());
    desk.boxAnswers = {"1;wrong"};
    EXPECT_FALSE(CheckStartupPassword());
    desk.boxAnswers = {"1;Pa55 word"};
    EXPECT_TRUE(CheckStartupPassword());
    EXPECT_EQ(stored(), TempHome::ReadFile(copy)) << "the settings get the hash back";

    // An older installation's setting alone still asks, and the copy is made.
    std::remove(copy.c_str());
    WriteSetting(setting::kPassword.name, Crypt("legacy", "OrvanMail"));
    desk.boxAnswers = {"1;legacy"};
    EXPECT_TRUE(CheckStartupPassword());
    // A successful check against the setting alone writes the copy again, as a hash of the
    // password.
    EXPECT_TRUE(PasswordMatchesHash(TempHome::ReadFile(copy), "legacy"));

    // Answer 2 is the deactivate button, given with the current password.
    desk.boxAnswers = {"2;legacy"};
    SetPasswordProtection();
    EXPECT_FALSE(PasswordProtectionOn());
    EXPECT_NE(stat(copy.c_str(), &info), 0) << "removing the password removes the copy";
}

TEST_F(PasswordProtection, DialogueChangesRemovesOrClosesTheProgram) {
    setPassword("first");
    const std::string first = stored();
    ExitRecorder mainWindow;
    MainCommandBox().attach(&mainWindow);

    // Answer 3 picks Cancel in the three-button box shown when a password exists.
    desk.boxAnswers = {"3;"};
    SetPasswordProtection();
    EXPECT_EQ(stored(), first) << "Cancel changes nothing";
    EXPECT_EQ(desk.boxes[0].buttons, "Change;Deactvt;Cancel");
    EXPECT_EQ(desk.boxes[0].prompt,
              "Please enter your current password and specify if you want to deactivate "
              "password protection or if you want to change the password.");

    // The current password is right, then two new passwords that differ.
    desk.boxAnswers = {"1;first", "1;second", "1;sec0nd"};
    SetPasswordProtection();
    EXPECT_EQ(desk.boxes.back().prompt,
              "You did enter two different passwords. Operation canceled");
    EXPECT_EQ(desk.boxes.back().title, "Wrong confirmation");
    EXPECT_EQ(stored(), first);

    desk.boxes.clear();
    desk.sounds.clear();
    desk.boxAnswers = {"1;wrong"};
    SetPasswordProtection();
    // A wrong current password here sends ExitOrvMail to the attached main window and keeps the
    // stored password.
    EXPECT_EQ(desk.sounds, (std::vector<std::string>{"31", "33"}));
    EXPECT_EQ(desk.boxes.back().prompt,
              "You entered the wrong password. ORVAN Mail will be closed.");
    EXPECT_EQ(mainWindow.words, std::vector<std::string>{"ExitOrvMail"});
    EXPECT_EQ(stored(), first);

    desk.boxAnswers = {"1;first", "1;", "1;"};
    SetPasswordProtection();
    EXPECT_EQ(stored(), "") << "an empty new password means no protection";

    setPassword("third");
    desk.boxAnswers = {"2;third"};
    SetPasswordProtection();
    EXPECT_EQ(stored(), "");
    EXPECT_FALSE(PasswordProtectionOn());
    // Detached before mainWindow is destroyed at the end of the test.
    MainCommandBox().detach(&mainWindow);
}

}  // namespace
}  // namespace orv
