/*
 * Maps each stored account value to an Account member through the single table kFields, so reading
 * and writing walk the same list. ReadField picks the reader's default and decodes the stored text
 * into the member's type. StoredText encodes the member back, and password members pass through
 * the password helpers instead of Decode and Encode. The Add, Edit, Delete and Standard actions
 * build on these, running their registry writes as steps of a Procedure. They keep the count in
 * the accounts key's default value by hand: FinishAddAccount raises it and DeleteAccount lowers
 * it.
 */
#include "core/accounts/accounts.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/secrets/keyring_store.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"

namespace orv {

namespace {

// A password: stored sealed, held in the clear.
struct Password {
    // Its own type, so std::visit can tell password members apart from plain text members, which
    // share the type std::string Account::*.
    std::string Account::*member;
};

using Member =
    std::variant<std::string Account::*, Password, bool Account::*, std::uint16_t Account::*,
                 Security Account::*, int Account::*, AccountSignIn Account::*>;

// One stored value with its default for each reader.
struct Field {
    const char* item;
    Member member;
    // Text used when the value is missing and the reader is AccountReader::Run; windowDefault
    // serves AccountReader::Window.
    const char* runDefault;
    const char* windowDefault;
    // Only the Standard entry sets this false, so WriteAccount skips it and MakeStandardAccount
    // alone writes it.
    bool savedByWindow = true;  // Standard belongs to the Standard command
};

// In the order in which the account window's OK writes them.
const Field kFields[] = {
    {account_item::kName, &Account::name, "Untitled", "Standard"},
    {account_item::kPOP3Server, &Account::pop3Server, "", ""},
    {account_item::kPOP3Port, &Account::pop3Port, "110", "110"},
    {account_item::kSMTPServer, &Account::smtpServer, "", ""},
    {account_item::kSMTPPort, &Account::smtpPort, "25", "25"},
    {account_item::kUserFullName, &Account::userFullName, "", ""},
    {account_item::kUserOrganisation, &Account::userOrganisation, "", ""},
    {account_item::kMailAddress, &Account::mailAddress, "", ""},
    {account_item::kReplyTo, &Account::replyTo, "", ""},
    {account_item::kPOP3User, &Account::pop3User, "", ""},
    {account_item::kPOP3Pass, Password{&Account::pop3Pass}, "", ""},
    {account_item::kSenderAddress, &Account::senderAddress, "", ""},
    {account_item::kIncluded, &Account::included, "", "1"},
    {account_item::kStandardSig, &Account::standardSig, "1", "1"},
    {account_item::kDeleteMail, &Account::deleteMail, "1", "1"},
    {account_item::kSMTPafterPOP3, &Account::smtpAfterPop3, "0", "0"},
    {account_item::kSMTPAuth, &Account::smtpAuth, "0", "0"},
    {account_item::kSMTPUsername, &Account::smtpUsername, "0", ""},
    {account_item::kSMTPPassword, Password{&Account::smtpPassword}, "0", ""},
    {account_item::kPOP3Security, &Account::pop3Security, "0", "0"},
    {account_item::kSMTPSecurity, &Account::smtpSecurity, "0", "0"},
    {account_item::kCAFile, &Account::caFile, "", ""},
    {account_item::kSignIn, &Account::signIn, "0", "0"},
    {account_item::kOAuth2Provider, &Account::oauth2Provider, "", ""},
    {account_item::kOAuth2RefreshToken, Password{&Account::oauth2RefreshToken}, "", ""},
    {account_item::kStandard, &Account::standard, "0", "0", false},
};

// A port text that is not a whole number from 1 to 65535 (letters, blanks, a sign, too big)
// reads as 0, "no port": the caller reports it rather than connect to a port the user never
// typed.
std::uint16_t PortOf(std::string_view text) {
    unsigned long number = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Both checks must hold. "110" gives 110. "25x" stops before the end, and " 25" or "+25" fail
    // to parse, so each gives 0.
    const bool whole = error == std::errc() && stop == end;
    // number starts at 0 and from_chars leaves it untouched on failure, so a failed parse also
    // fails this test. "0" and "70000" give 0 here.
    const bool inRange = number >= 1 && number <= std::numeric_limits<std::uint16_t>::max();
    return whole && inRange ? static_cast<std::uint16_t>(number) : 0;
}

Security SecurityOf(std::string_view text) {
    // Any other number, 0 included, and any text that reads as another number give Plain.
    switch (ValLong(text)) {
        case 1:
            return Security::StartTls;
        case 2:
            return Security::Tls;
        default:
            return Security::Plain;
    }
}

// Stored texts are read as settings are: a tolerant number parse; a check box stores -1 for
// ticked, so any non-zero number is true.
void Decode(const std::string& text, std::string& value) {
    value = text;
}
void Decode(const std::string& text, bool& value) {
    value = Val(text) != 0;
}
void Decode(const std::string& text, std::uint16_t& value) {
    value = PortOf(text);
}
void Decode(const std::string& text, Security& value) {
    value = SecurityOf(text);
}
void Decode(const std::string& text, int& value) {
    value = static_cast<int>(ValLong(text));
}
void Decode(const std::string& text, AccountSignIn& value) {
    // Only 1 gives OAuth2; every other value gives Password.
    value = ValLong(text) == 1 ? AccountSignIn::OAuth2 : AccountSignIn::Password;
}

std::string Encode(const std::string& value) {
    return value;
}
std::string Encode(bool value) {
    // Writes "1" rather than the check box's -1, which Decode reads back as true all the same.
    return value ? "1" : "0";
}
std::string Encode(std::uint16_t value) {
    return std::to_string(value);
}
std::string Encode(Security value) {
    // Written as the enum's number, which SecurityOf reads back: StartTls as "1", Tls as "2".
    return std::to_string(static_cast<int>(value));
}
std::string Encode(int value) {
    return std::to_string(value);
}
std::string Encode(AccountSignIn value) {
    return std::to_string(static_cast<int>(value));
}

std::string Section(const std::string& key) {
    // For example "k0003" gives the accounts setting name, a backslash, then "k0003".
    return std::string(setting::kAccounts) + "\\" + key;
}

void SetAccountCount(long count) {
    // The accounts key's default value, named "", holds the count that AccountCount reads.
    SetKeyValue(AccountsKey(), "", std::to_string(count));
}

// A stored password in the clear; a missing one gives the reader's default.
std::string ReadPassword(const std::string& key, const std::string& item, const std::string& def) {
    const std::string stored = AccountValue(key, item, "");
    // An empty stored text returns def as is, so a default never passes through AccountPasswordOf.
    return stored.empty() ? def : AccountPasswordOf(stored);
}

void ReadField(Account& account, const Field& field, AccountReader reader) {
    const std::string def = reader == AccountReader::Run ? field.runDefault : field.windowDefault;
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), Password>) {
                // Passwords go through ReadPassword, so the text in account.*member.member comes
                // from AccountPasswordOf, not straight from the registry.
                account.*member.member = ReadPassword(account.key, field.item, def);
            } else {
                // AccountValue returns def for a missing value, and def is decoded like a stored
                // text, so the default "110" becomes port 110.
                Decode(AccountValue(account.key, field.item, def), account.*member);
            }
        },
        field.member);
}

std::string StoredText(const Account& account, const Field& field) {
    return std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), Password>) {
                // What is stored for a password is whatever KeepAccountPassword returns for this
                // key and item, not the clear text.
                return KeepAccountPassword(account.key, field.item, account.*member.member);
            } else {
                return Encode(account.*member);
            }
        },
        field.member);
}

}  // namespace

std::string AccountsKey() {
    return SettingsKeyPath(kProgramSettings, setting::kAccounts);
}

std::string AccountKeyName(long number) {
    char name[16];
    // Pads to at least four digits: 7 gives "k0007", while 12345 gives "k12345".
    std::snprintf(name, sizeof name, "k%04ld", number);
    return name;
}

long AccountNumber(const std::string& key) {
    // Drops the first character and reads the rest as a number; an empty key gives 0.
    return key.empty() ? 0 : ValLong(key.substr(1));
}

std::vector<std::string> AccountKeys() {
    // A missing accounts key gives an empty list rather than an error.
    return RegGetSubKeys(RegRoot::CurrentUser, AccountsKey()).value_or(std::vector<std::string>{});
}

long AccountCount() {
    return ValLong(QueryValue(AccountsKey(), ""));
}

std::string AccountValue(const std::string& key, const std::string& item, const std::string& def) {
    return GetINIString(Section(key), item, def, kProgramSettings);
}

void WriteAccountValue(const std::string& key, const std::string& item, const std::string& text) {
    WriteINIString(Section(key), item, text, kProgramSettings);
}

Account ReadAccount(const std::string& key, AccountReader reader) {
    Account account;
    account.key = key;
    for (const Field& field : kFields) ReadField(account, field, reader);
    return account;
}

void WriteAccount(const Account& account) {
    Procedure proc;
    proc.run([&] {
        for (const Field& field : kFields) {
            if (!field.savedByWindow) continue;
            proc.step(
                [&] { WriteAccountValue(account.key, field.item, StoredText(account, field)); });
        }
    });
}

std::string BeginAddAccount(std::size_t listedAccounts) {
    ProgSound(sound::kClick);
    long number = static_cast<long>(listedAccounts);
    while (!AccountValue(AccountKeyName(number), account_item::kName, "").empty()) ++number;
    return AccountKeyName(number);
}

bool FinishAddAccount(const std::string& key) {
    Procedure proc;
    bool saved = false;
    proc.run([&] {
        // Saved means the new key now has a Name, that is, the account window wrote it. Otherwise
        // the count is left alone.
        saved = !AccountValue(key, account_item::kName, "").empty();
        if (saved) proc.step([&] { SetAccountCount(AccountCount() + 1); });
    });
    return saved;
}

Account BeginEditAccount(const std::string& key) {
    ProgSound(sound::kClick);
    return ReadAccount(key, AccountReader::Window);
}

bool DeleteAccount(const std::string& key, std::size_t listedAccounts) {
    Procedure proc;
    bool deleted = false;
    proc.run([&] {
        ProgSound(sound::kClick);
        // Only a count of exactly 1 is refused; any other count goes on to the question.
        if (listedAccounts == 1) {
            ProgSound(sound::kRefused);
            OrvMsgBox("This is your only account. You cannot delete it.", "OK", "Cannot delete");
            return;
        }
        const std::string question = "Are you sure you want to delete the mail account \"" +
                                     AccountValue(key, account_item::kName, "") + "\"?";
        // Only answer button 1, Yes, goes on; any other answer leaves the account untouched.
        if (AnswerButton(OrvMsgBox(question, "Yes;No", "Delete?")) != 1) return;
        // Runs while the key still exists, before the steps that delete it and lower the count.
        ForgetAccountPasswords(key);
        proc.step([&] { RegDelKey(AccountsKey(), key); });
        proc.step([&] { SetAccountCount(AccountCount() - 1); });
        deleted = true;
    });
    return deleted;
}

std::vector<std::string> MakeStandardAccount(const std::vector<std::string>& listedKeys,
                                             std::size_t selected) {
    Procedure proc;
    std::vector<std::string> texts;
    proc.run([&] {
        ProgSound(sound::kClick);
        for (const std::string& key : listedKeys) {
            // Every listed account is cleared first, so afterwards at most one of the listed keys
            // is standard.
            proc.step([&] { WriteAccountValue(key, account_item::kStandard, "0"); });
            texts.push_back(AccountValue(key, account_item::kName, ""));
        }
        // An out-of-range selection leaves every listed account cleared and returns the names
        // without a mark.
        if (selected >= listedKeys.size()) return;
        proc.step([&] { WriteAccountValue(listedKeys[selected], account_item::kStandard, "1"); });
        // texts runs parallel to listedKeys, so selected names the same account in both.
        texts[selected] += " (Standard)";
    });
    return texts;
}

}  // namespace orv
