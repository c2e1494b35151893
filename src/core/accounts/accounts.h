// The mail accounts: one registry key per account below the accounts key, named "k" and four
// digits, holding string values with a default per reader; the accounts key's default value
// counts the accounts. An Account holds the values typed; the registry's texts are turned into
// values where an account is read and back into texts where it is written, nowhere else. Add,
// Delete and Standard of the settings window's account page act on the registry through the
// functions below, with their questions and sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/accounts/connection_security.h"

namespace orv {

// The names of an account's values in the registry.
namespace account_item {
inline constexpr char kName[] = "Name";
inline constexpr char kPOP3Server[] = "POP3Server";
inline constexpr char kPOP3Port[] = "POP3Port";
inline constexpr char kPOP3User[] = "POP3User";
inline constexpr char kPOP3Pass[] = "POP3Pass";
inline constexpr char kPOP3Security[] = "POP3Security";
inline constexpr char kSMTPServer[] = "SMTPServer";
inline constexpr char kSMTPPort[] = "SMTPPort";
inline constexpr char kSMTPAuth[] = "SMTPAuth";
inline constexpr char kSMTPUsername[] = "SMTPUsername";
inline constexpr char kSMTPPassword[] = "SMTPPassword";
inline constexpr char kSMTPSecurity[] = "SMTPSecurity";
inline constexpr char kSMTPafterPOP3[] = "SMTPafterPOP3";
inline constexpr char kMailAddress[] = "MailAddress";
inline constexpr char kSenderAddress[] = "SenderAddress";
inline constexpr char kReplyTo[] = "ReplyTo";
inline constexpr char kUserFullName[] = "UserFullName";
inline constexpr char kUserOrganisation[] = "UserOrganisation";
inline constexpr char kIncluded[] = "Included";
inline constexpr char kStandardSig[] = "StandardSig";
inline constexpr char kDeleteMail[] = "DeleteMail";
inline constexpr char kStandard[] = "Standard";
// A PEM file of certificate authorities trusted for this account's servers, in addition to
// the system's store.
inline constexpr char kCAFile[] = "CAFile";
// How the account signs in to both servers: "0" with its passwords, "1" through the
// provider's browser sign-in (OAuth2), whose refresh token is kept like a password.
inline constexpr char kSignIn[] = "SignIn";
inline constexpr char kOAuth2Provider[] = "OAuth2Provider";
inline constexpr char kOAuth2RefreshToken[] = "OAuth2RefreshToken";
}  // namespace account_item

// The registry path of the accounts key, below the program key.
std::string AccountsKey();

// Who reads an account: the send/receive run (and the account menu) or the account window.
// Their defaults differ for Name, Included, SMTPUsername and SMTPPassword.
enum class AccountReader { Run, Window };

enum class AccountSignIn { Password = 0, OAuth2 = 1 };

// One account; texts in UTF-8, passwords in the clear.
struct Account {
    std::string key;
    std::string name;
    std::string pop3Server;
    std::uint16_t pop3Port = 0;  // 0: the stored text is no port number
    std::string pop3User;
    std::string pop3Pass;
    Security pop3Security = Security::Plain;
    std::string smtpServer;
    std::uint16_t smtpPort = 0;
    bool smtpAuth = false;
    std::string smtpUsername;
    std::string smtpPassword;
    Security smtpSecurity = Security::Plain;
    bool smtpAfterPop3 = false;
    std::string mailAddress;
    std::string senderAddress;
    std::string replyTo;
    std::string userFullName;
    std::string userOrganisation;
    bool included = false;
    int standardSig = 0;  // 0 no signature, 1 to 4 signature 1 to 4
    bool deleteMail = false;
    bool standard = false;
    std::string caFile;  // "" trusts the system's store alone
    AccountSignIn signIn = AccountSignIn::Password;
    std::string oauth2Provider;      // the provider table's name for the sign-in endpoints
    std::string oauth2RefreshToken;  // in the clear here, stored like a password
    // The bearer token the sessions present instead of a password; held in memory only,
    // never stored.
    std::string oauth2AccessToken;

    bool operator==(const Account&) const = default;
};

// "k" + the number as four digits (7 -> "k0007").
std::string AccountKeyName(long number);
// The number of an account key ("k0012" -> 12).
long AccountNumber(const std::string& key);
// The account keys in the registry's order.
std::vector<std::string> AccountKeys();

// The count kept in the accounts key's default value (0 when missing).
long AccountCount();

// One stored text with the given default; the registry section is "Accounts\" + key.
std::string AccountValue(const std::string& key, const std::string& item, const std::string& def);
void WriteAccountValue(const std::string& key, const std::string& item, const std::string& text);

// The account with the defaults of its reader; passwords are decoded. Flags are true for any
// non-zero number, security values other than 1 and 2 mean plain, and a port is 0 unless its
// text is a whole number from 1 to 65535.
Account ReadAccount(const std::string& key, AccountReader reader);
// Writes what the account window's OK stores (not Standard): flags as "1" or "0", numbers in
// decimal, passwords sealed.
void WriteAccount(const Account& account);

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
