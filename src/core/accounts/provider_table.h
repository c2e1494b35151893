// The table of mail providers: for each provider the domains of its addresses, its POP3 and
// SMTP servers, whether POP3 must first be switched on in its web settings, its sign-in
// methods with their OAuth2 endpoints, and one-line hints for the user. The table ships as a
// JSON file among the program's files (providers/mail-providers.json); a file of the same
// form in the config folder adds providers or replaces those with the same id.
//
// The file's form:
//   { "format": 1,
//     "providers": [ {
//       "id": "gmail", "name": "Gmail",
//       "domains": ["gmail.com", "googlemail.com"],
//       "pop3": { "host": "pop.gmail.com", "port": 995, "security": "tls" },
//       "smtp": { "host": "smtp.gmail.com", "port": 465, "security": "tls" },
//       "login": "address",                   // or "local-part"
//       "pop3SwitchOn": "Settings > ...",      // absent when POP3 works at once
//       "signIn": ["oauth2", "app-password"],  // "password", "app-password", "oauth2"
//       "appPasswordHint": "one line with the help page",
//       "note": "one line shown with the settings found",
//       "oauth2": { "authorizationEndpoint": "https://...", "tokenEndpoint": "https://...",
//                   "scopes": ["..."], "clientId": "", "clientSecret": "" },
//       "replyTexts": [ { "contains": "text of a server reply", "failure": "pop3-off" } ]
//     } ] }
// "pop3" may be null for a provider that offers no POP3 (the note says so). Security is
// "tls", "starttls" or "plain". "failure" is "pop3-off", "app-password", "oauth2" or
// "web-check". Client ids and secrets are left empty in the shipped table: the user or a
// distributor sets them in the config folder's file.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/connection_security.h"

namespace orv {

// The ways a provider lets a mail program sign in.
enum class SignInMethod { Password, AppPassword, OAuth2 };

// The failures of a sign-in that a provider's reply text can tell apart.
enum class SignInFailure {
    Pop3NotSwitchedOn,    // POP3 must be switched on in the web settings first
    AppPasswordRequired,  // the account password is refused, an app password is needed
    OAuth2Required,       // passwords are refused altogether, only browser sign-in works
    WebCheckRequired      // the provider locked the account until the user signs in on the web
};

struct ServerEntry {
    std::string host;
    std::uint16_t port = 0;
    Security security = Security::Tls;
};

struct OAuth2Entry {
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::vector<std::string> scopes;
    std::string clientId;      // "" until the user or a distributor sets one
    std::string clientSecret;  // only where the provider demands one from desktop programs
};

// A piece of a server reply (compared without case) and the failure it stands for.
struct ReplyText {
    std::string contains;
    SignInFailure failure = SignInFailure::AppPasswordRequired;
};

// Which name the servers expect at sign-in.
enum class LoginName { Address, LocalPart };

struct ProviderEntry {
    std::string id;
    std::string name;
    std::vector<std::string> domains;  // lower case
    std::optional<ServerEntry> pop3;   // none: the provider offers no POP3
    ServerEntry smtp;
    LoginName login = LoginName::Address;
    std::string pop3SwitchOn;  // where POP3 is switched on; "" when it works at once
    std::vector<SignInMethod> signIn;
    std::string appPasswordHint;
    std::string note;
    std::optional<OAuth2Entry> oauth2;
    std::vector<ReplyText> replyTexts;

    bool Offers(SignInMethod method) const;
};

// A fault in a table file: the message names the entry and the field.
class ProviderTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ProviderTable {
  public:
    ProviderTable() = default;
    explicit ProviderTable(std::vector<ProviderEntry> entries) : entries_(std::move(entries)) {}

    // The provider whose domains hold the domain (without case), or nullptr.
    const ProviderEntry* FindByDomain(std::string_view domain) const;
    // The provider for the domain of a mail address, or nullptr.
    const ProviderEntry* FindByAddress(std::string_view address) const;
    const ProviderEntry* FindById(std::string_view id) const;
    const std::vector<ProviderEntry>& Entries() const { return entries_; }

    // Adds the other table's providers; one with an id already here replaces it, and a domain
    // it lists is taken from any other provider here.
    void Override(const ProviderTable& other);

  private:
    std::vector<ProviderEntry> entries_;
};

// The table in a file's text; throws ProviderTableError on a fault (a host that is no host
// name, a port out of range, an unknown security or method, a missing field).
ProviderTable ParseProviderTable(const std::string& jsonText);

// The name of the shipped file among the program's files and of the user's file in the
// config folder.
inline constexpr char kProviderTableFile[] = "providers/mail-providers.json";
inline constexpr char kUserProviderTableFile[] = "mail-providers.json";

// The shipped table with the user's file laid over it. A fault in either file leaves that
// file out and is described in problems (one line each).
struct LoadedProviderTable {
    ProviderTable table;
    std::vector<std::string> problems;
};
LoadedProviderTable LoadProviderTable();
// The same with the shipped table read from the given file.
LoadedProviderTable LoadProviderTable(const std::string& shippedFile);

// True when the text is a host name: dot-separated labels of letters, digits and inner
// hyphens, each 1 to 63 characters, 253 at most in all, with at least two labels and a last
// label that is not all digits (so no IP address).
bool IsHostName(std::string_view text);

// The domain of a mail address in lower case ("" when there is no "@" with text on both
// sides).
std::string AddressDomain(std::string_view address);

}  // namespace orv
