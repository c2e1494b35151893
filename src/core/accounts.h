// The mail accounts: one registry key per account below the accounts key, named "k" and four
// digits, holding string values with a default per reader; the accounts key's default value
// counts the accounts. Add, Delete and Standard of the settings window's account page act on
// the registry through the functions below, with their questions and sounds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/connection_security.h"

namespace orv {

inline const std::string kAccountsKey = "Software\\Kelbrun\\ORVAN Mail\\Accounts";

// Who reads an account: the send/receive run (and the account menu) or the account window.
// Their defaults differ for Name, Included, SMTPUsername and SMTPPassword.
enum class AccountReader { Run, Window };

// Every value of one account as text; flags are "0" or "1", passwords in the clear.
struct Account {
    std::string key;
    std::string name;
    std::string pop3Server;
    std::string pop3Port;
    std::string pop3User;
    std::string pop3Pass;
    std::string pop3Security;  // "0" plain, "1" STARTTLS, "2" TLS
    std::string smtpServer;
    std::string smtpPort;
    std::string smtpAuth;
    std::string smtpUsername;
    std::string smtpPassword;
    std::string smtpSecurity;
    std::string smtpAfterPop3;
    std::string mailAddress;
    std::string senderAddress;
    std::string replyTo;
    std::string userFullName;
    std::string userOrganisation;
    std::string included;
    std::string standardSig;
    std::string deleteMail;
    std::string standard;
};

// "k" + the number as four digits (7 -> "k0007").
std::string AccountKeyName(long number);
// The number of an account key ("k0012" -> 12).
long AccountNumber(const std::string& key);
// The account keys in the registry's order.
std::vector<std::string> AccountKeys();

// The count kept in the accounts key's default value (0 when missing).
long AccountCount();

// One value with the given default; the registry section is "Accounts\" + key.
std::string AccountValue(const std::string& key, const std::string& item, const std::string& def);
void WriteAccountValue(const std::string& key, const std::string& item, const std::string& text);

// The account with the defaults of its reader; passwords are decoded.
Account ReadAccount(const std::string& key, AccountReader reader);
// Writes what the account window's OK stores (not Standard); passwords are sealed.
void WriteAccount(const Account& account);
// How a connection to the account's server is secured ("0", "1", "2"; anything else plain).
Security SecurityOf(const std::string& value);

// Add: plays its sound and returns the key for the new account: "k" + the number of listed
// accounts, counted up while that key already names an account.
std::string BeginAddAccount(std::size_t listedAccounts);
// After the account window closed on a new key: true (and the count raised) when it was saved.
bool FinishAddAccount(const std::string& key);
// Edit: plays its sound and returns the account as the window shows it.
Account BeginEditAccount(const std::string& key);
// Delete: refuses to delete the only account, else asks; true when the account was deleted.
bool DeleteAccount(const std::string& key, std::size_t listedAccounts);
// Standard: makes the selected account the only standard one; returns the list texts of the
// accounts (their names, " (Standard)" after the selected one).
std::vector<std::string> MakeStandardAccount(const std::vector<std::string>& listedKeys,
                                             std::size_t selected);

}  // namespace orv
