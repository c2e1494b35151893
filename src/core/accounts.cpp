/*
 * Reads and writes mail accounts kept as string values in one settings section per account key.
 * kFields pairs each non-password item with an Account member and two defaults, so ReadAccount
 * fills an Account by looping over it, while passwords go through ReadPassword and
 * StoreAccountPassword. The account count sits in the accounts key's default value, and only
 * FinishAddAccount and DeleteAccount change it. WriteAccount, FinishAddAccount, DeleteAccount and
 * MakeStandardAccount run their writes inside a Procedure, with each write as one step.
 */
#include "core/accounts.h"

#include <cstdio>
#include <utility>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/registry.h"
#include "core/secret_box.h"
#include "core/settings.h"
#include "core/sound_ids.h"

namespace orv {

namespace {

// A value that is not a password, with its default for each reader.
struct Field {
    const char* item;
    // A pointer to member, so ReadAccount can assign through account.*member for every row of the
    // table.
    std::string Account::*member;
    // runDefault serves AccountReader::Run and windowDefault serves Window. Name ("Untitled" or
    // "Standard"), Included ("" or "1") and SMTPUsername ("0" or "") differ between them.
    const char* runDefault;
    const char* windowDefault;
};

// Covers every Account string except key, pop3Pass and smtpPassword. WriteAccount lists its items
// separately and leaves out Standard.
const Field kFields[] = {
    {"Name", &Account::name, "Untitled", "Standard"},
    {"POP3Server", &Account::pop3Server, "", ""},
    {"POP3Port", &Account::pop3Port, "110", "110"},
    {"POP3User", &Account::pop3User, "", ""},
    {"POP3Security", &Account::pop3Security, "0", "0"},
    {"SMTPServer", &Account::smtpServer, "", ""},
    {"SMTPPort", &Account::smtpPort, "25", "25"},
    {"SMTPAuth", &Account::smtpAuth, "0", "0"},
    {"SMTPUsername", &Account::smtpUsername, "0", ""},
    {"SMTPSecurity", &Account::smtpSecurity, "0", "0"},
    {"SMTPafterPOP3", &Account::smtpAfterPop3, "0", "0"},
    {"MailAddress", &Account::mailAddress, "", ""},
    {"SenderAddress", &Account::senderAddress, "", ""},
    {"ReplyTo", &Account::replyTo, "", ""},
    {"UserFullName", &Account::userFullName, "", ""},
    {"UserOrganisation", &Account::userOrganisation, "", ""},
    {"Included", &Account::included, "", "1"},
    {"StandardSig", &Account::standardSig, "1", "1"},
    {"DeleteMail", &Account::deleteMail, "1", "1"},
    {"Standard", &Account::standard, "0", "0"},
};

// The settings section of an account: key "k0003" gives "Accounts\k0003".
std::string Section(const std::string& key) {
    return "Accounts\\" + key;
}

// Writes the count as decimal text into the accounts key's unnamed default value, which
// AccountCount reads back.
void SetAccountCount(long count) {
    SetKeyValue(kAccountsKey, "", std::to_string(count));
}

// A stored password in the clear; a missing one gives the reader's default.
std::string ReadPassword(const std::string& key, const std::string& item, const std::string& def) {
    // An empty stored value counts as missing, so the default is returned without any decoding.
    const std::string stored = AccountValue(key, item, "");
    return stored.empty() ? def : ReadAccountPassword(stored);
}

}  // namespace

std::string AccountKeyName(long number) {
    char name[16];
    // Pads to at least four digits: 7 gives "k0007", and 12345 gives "k12345".
    std::snprintf(name, sizeof name, "k%04ld", number);
    return name;
}

long AccountNumber(const std::string& key) {
    // Drops the first character, whatever it is, and parses the rest: "k0012" gives "0012", which
    // is 12. An empty key gives 0.
    return key.empty() ? 0 : ValLong(key.substr(1));
}

std::vector<std::string> AccountKeys() {
    // A missing accounts key gives an empty list rather than an error.
    return RegGetSubKeys(RegRoot::CurrentUser, kAccountsKey).value_or(std::vector<std::string>{});
}

long AccountCount() {
    return ValLong(QueryValue(kAccountsKey, ""));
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
    for (const Field& field : kFields) {
        // Chooses the default column once per row: an account without a Name reads as "Untitled"
        // for Run and "Standard" for Window.
        const char* def = reader == AccountReader::Run ? field.runDefault : field.windowDefault;
        account.*field.member = AccountValue(key, field.item, def);
    }
    account.pop3Pass = ReadPassword(key, "POP3Pass", "");
    // For the Run reader the SMTP password default is "0", as its SMTPUsername default is, while
    // Window gets "".
    account.smtpPassword =
        ReadPassword(key, "SMTPPassword", reader == AccountReader::Run ? "0" : "");
    return account;
}

void WriteAccount(const Account& account) {
    Procedure proc;
    proc.run([&] {
        const std::pair<const char*, std::string> values[] = {
            {"Name", account.name},
            {"POP3Server", account.pop3Server},
            {"POP3Port", account.pop3Port},
            {"SMTPServer", account.smtpServer},
            {"SMTPPort", account.smtpPort},
            {"UserFullName", account.userFullName},
            {"UserOrganisation", account.userOrganisation},
            {"MailAddress", account.mailAddress},
            {"ReplyTo", account.replyTo},
            {"POP3User", account.pop3User},
            {"POP3Pass", StoreAccountPassword(account.pop3Pass)},
            {"SenderAddress", account.senderAddress},
            {"Included", account.included},
            {"StandardSig", account.standardSig},
            {"DeleteMail", account.deleteMail},
            {"SMTPafterPOP3", account.smtpAfterPop3},
            {"SMTPAuth", account.smtpAuth},
            {"SMTPUsername", account.smtpUsername},
            {"SMTPPassword", StoreAccountPassword(account.smtpPassword)},
            {"POP3Security", account.pop3Security},
            {"SMTPSecurity", account.smtpSecurity},
        };
        // One step per value, in the order of the array above.
        for (const auto& [item, text] : values) {
            proc.step([&] { WriteAccountValue(account.key, item, text); });
        }
    });
}

Security SecurityOf(const std::string& value) {
    // Only the exact texts "1" and "2" select a secured connection; empty text, " 1" or anything
    // else is plain.
    if (value == "1") return Security::StartTls;
    if (value == "2") return Security::Tls;
    return Security::Plain;
}

std::string BeginAddAccount(std::size_t listedAccounts) {
    ProgSound(sound::kClick);
    // Starts from the listed count and skips every key whose Name is set. With 3 accounts listed
    // and k0003 named, the new key is k0004. A key with an empty Name counts as free.
    long number = static_cast<long>(listedAccounts);
    while (!AccountValue(AccountKeyName(number), "Name", "").empty()) ++number;
    return AccountKeyName(number);
}

bool FinishAddAccount(const std::string& key) {
    Procedure proc;
    bool saved = false;
    proc.run([&] {
        // A stored Name is what marks the new account as saved. Only then is the count raised, so
        // a key left without a Name leaves the count as it was.
        saved = !AccountValue(key, "Name", "").empty();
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
        // Tests the listed count, not AccountCount, so the refusal follows what the window shows.
        if (listedAccounts == 1) {
            ProgSound(sound::kRefused);
            OrvMsgBox("This is your only account. You cannot delete it.", "OK", "Cannot delete");
            return;
        }
        const std::string question = "Are you sure you want to delete the mail account \"" +
                                     AccountValue(key, "Name", "") + "\"?";
        // Only answer button 1 deletes. Any other answer returns false with nothing changed.
        if (AnswerButton(OrvMsgBox(question, "Yes;No", "Delete?")) != 1) return;
        // The key is removed first and the count lowered after it, as two steps.
        proc.step([&] { RegDelKey(kAccountsKey, key); });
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
            // Every listed account is cleared first, so at most one stays standard. A selected
            // index past the list leaves them all cleared and the names unmarked.
            proc.step([&] { WriteAccountValue(key, "Standard", "0"); });
            texts.push_back(AccountValue(key, "Name", ""));
        }
        if (selected >= listedKeys.size()) return;
        proc.step([&] { WriteAccountValue(listedKeys[selected], "Standard", "1"); });
        // texts lines up with listedKeys by index, so selected names the same account in both.
        texts[selected] += " (Standard)";
    });
    return texts;
}

}  // namespace orv
