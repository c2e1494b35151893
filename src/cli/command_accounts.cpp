// accounts: lists the mail accounts, or adds one.
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>

#include "cli/account_finding.h"
#include "cli/commands.h"
#include "cli/terminal_password.h"
#include "core/accounts/accounts.h"
#include "core/accounts/connection_security.h"
#include "core/browser_opener.h"
#include "core/desktop.h"
#include "transport/oauth2/account_sign_in.h"
#include "transport/oauth2/provider_endpoints.h"

namespace orv::cli {

namespace {

// These defaults apply only when an account stores port 0: POP3 uses 110, or 995 for TLS. SMTP
// uses 25, 587 for STARTTLS, or 465 for TLS.
constexpr std::uint16_t kPop3Port = 110;
constexpr std::uint16_t kPop3sPort = 995;
constexpr std::uint16_t kSmtpPort = 25;
constexpr std::uint16_t kSubmissionPort = 587;
constexpr std::uint16_t kSmtpsPort = 465;

// The option name is used only in the message, so a wrong keyword after --smtp-security is
// reported as "--smtp-security takes plain, starttls or tls".
Security ParseSecurity(const std::string& option, const std::string& text) {
    if (const auto security = SecurityFromKeyword(text)) return *security;
    throw UsageError(option + " takes plain, starttls or tls");
}

// The port a session dials when the account names none.
std::uint16_t Pop3Port(const Account& a) {
    // A stored port always wins. Otherwise only Tls changes the POP3 default, so StartTls and
    // plain both give 110.
    if (a.pop3Port != 0) return a.pop3Port;
    return a.pop3Security == Security::Tls ? kPop3sPort : kPop3Port;
}

// This is a three-way choice when no port is stored: Tls gives 465, StartTls gives 587, and
// anything else gives 25.
std::uint16_t SmtpPort(const Account& a) {
    if (a.smtpPort != 0) return a.smtpPort;
    if (a.smtpSecurity == Security::Tls) return kSmtpsPort;
    return a.smtpSecurity == Security::StartTls ? kSubmissionPort : kSmtpPort;
}

// The server is printed as host, colon, port, a blank and the security keyword, e.g.
// "pop.example.org:995 " followed by the keyword of Tls.
std::string Server(const std::string& host, std::uint16_t port, Security security) {
    return host + ":" + std::to_string(port) + " " + SecurityKeyword(security);
}

// One line per account: key, name, address, POP3 server, SMTP server, separated by TABs.
void ListAccounts(CliIo& io) {
    // Every account prints the same five TAB-separated fields, with "-" standing for a missing
    // SMTP server. A sixth field appears only on the standard account.
    for (const std::string& key : AccountKeys()) {
        const Account a = ReadAccount(key, AccountReader::Window);
        io.out << key << "\t" << a.name << "\t" << a.mailAddress << "\tpop3 "
               << Server(a.pop3Server, Pop3Port(a), a.pop3Security) << "\tsmtp "
               << (a.smtpServer.empty() ? "-" : Server(a.smtpServer, SmtpPort(a), a.smtpSecurity))
               << (a.standard ? "\tstandard" : "") << "\n";
    }
}

// A port of 0 is copied into the account unchanged, so Pop3Port and SmtpPort pick the default
// later, from whatever security is set.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;  // 0: the default of the security
};

// "HOST", "HOST:PORT" or "[ADDRESS]:PORT".
ServerAddress ParseServer(const std::string& option, const std::string& text) {
    // With no colon the whole text is the host and the port is 0. "pop.example.org" gives that
    // host and port 0.
    ServerAddress address{text, 0};
    const std::size_t colon = text.rfind(':');
    const bool bracketed = !text.empty() && text.front() == '[';
    // Only the last colon is looked at. For a bracketed text it counts as a port separator only
    // right after the closing bracket. So "[::1]:995" gives port 995, while "[::1]" keeps every
    // colon in the host.
    if (colon != std::string::npos && (!bracketed || text[colon - 1] == ']')) {
        const std::string digits = text.substr(colon + 1);
        unsigned number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars must consume every character. An empty port ("host:"), trailing letters, 0
        // and anything over 65535 are all refused.
        if (error != std::errc() || end != digits.data() + digits.size() || number < 1 ||
            number > 65535)
            throw UsageError(option + " takes HOST:PORT with a port from 1 to 65535");
        address = {text.substr(0, colon), static_cast<std::uint16_t>(number)};
    }
    // Brackets are stripped last, so "[::1]:995" ends as host "::1" and "[::1]" as "::1".
    if (bracketed) address.host = address.host.substr(1, address.host.size() - 2);
    if (address.host.empty()) throw UsageError(option + " needs a host");
    return address;
}

// Besides the account's own fields this holds how the account signs in and whether its servers are
// looked up. A given option simply overwrites the field, so when an option is repeated the last
// one counts.
struct AddOptions {
    Account account;
    bool passwordFromStdin = false;
    bool oauth2 = false;
    std::string provider;  // the provider table's id; "" finds it by the address
    bool find = false;
    FindChoice findChoice;
};

// The path is stored absolute, so it does not depend on the directory a later run starts in. A
// missing path, or one that is a directory, is refused.
std::string ExistingFile(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error || !std::filesystem::is_regular_file(absolute, error))
        throw CliError("cannot read \"" + path + "\"");
    return absolute.string();
}

// Flag options like --smtp-auth take no value. The others read theirs through OptionValue, which
// gets the loop index by reference. Any word that is not a known option is refused, stray
// positional words included.
void ApplyOption(const Args& args, std::size_t& i, AddOptions& options) {
    Account& a = options.account;
    const std::string& option = args[i];
    if (option == "--name") {
        a.name = OptionValue(args, i);
    } else if (option == "--address") {
        a.mailAddress = OptionValue(args, i);
    } else if (option == "--pop3") {
        const ServerAddress server = ParseServer(option, OptionValue(args, i));
        a.pop3Server = server.host;
        a.pop3Port = server.port;
    } else if (option == "--user") {
        a.pop3User = OptionValue(args, i);
    } else if (option == "--pop3-security") {
        a.pop3Security = ParseSecurity(option, OptionValue(args, i));
    } else if (option == "--smtp") {
        const ServerAddress server = ParseServer(option, OptionValue(args, i));
        a.smtpServer = server.host;
        a.smtpPort = server.port;
    } else if (option == "--smtp-security") {
        a.smtpSecurity = ParseSecurity(option, OptionValue(args, i));
    } else if (option == "--smtp-auth") {
        a.smtpAuth = true;
    } else if (option == "--keep") {
        a.deleteMail = false;
    } else if (option == "--ca-file") {
        a.caFile = ExistingFile(OptionValue(args, i));
    } else if (option == "--password-stdin") {
        options.passwordFromStdin = true;
    } else if (option == "--oauth2") {
        options.oauth2 = true;
    } else if (option == "--provider") {
        options.provider = OptionValue(args, i);
    } else if (option == "--find") {
        options.find = true;
    } else if (option == "--allow-plain") {
        options.findChoice.allowPlain = true;
    } else if (option == "--yes") {
        options.findChoice.confirmed = true;
    } else {
        throw UsageError("accounts add does not know " + option);
    }
}

// The defaults are set before any option is read: the account takes part in runs, fetched mail is
// deleted from the server unless --keep is given, and standardSig is 1.
AddOptions ParseAddOptions(const Args& args) {
    AddOptions options;
    options.account.included = true;
    options.account.deleteMail = true;
    options.account.standardSig = 1;
    for (std::size_t i = 0; i < args.size(); ++i) ApplyOption(args, i, options);
    const Account& a = options.account;
    // All options are read before anything is checked, so their order does not matter. With --find
    // the servers must be left out and --user is optional, because the lookup supplies them.
    if (options.find) {
        if (a.name.empty() || a.mailAddress.empty())
            throw UsageError("accounts add --find needs --name and --address");
        if (!a.pop3Server.empty() || !a.smtpServer.empty())
            throw UsageError("accounts add --find finds the servers: leave out --pop3 and --smtp");
        return options;
    }
    // An SMTP server is not required, so an account may only receive mail.
    if (a.name.empty() || a.mailAddress.empty() || a.pop3Server.empty() || a.pop3User.empty())
        throw UsageError("accounts add needs --name, --address, --pop3 and --user");
    return options;
}

// The password comes from stdin (one line) or from a prompt at the terminal without echo;
// never from the command line, where other users could read it.
std::string ReadPassword(const AddOptions& options) {
    // Only the first line of stdin is read. A trailing "\r" is dropped, so "secret\r\n" gives
    // "secret". An empty line gives an empty password, while end of input with no line at all is
    // an error.
    if (options.passwordFromStdin) {
        std::string password;
        if (!std::getline(std::cin, password)) throw CliError("no password on stdin");
        if (!password.empty() && password.back() == '\r') password.pop_back();
        return password;
    }
    // When stdin is not a terminal and --password-stdin is missing, the command stops with a usage
    // error instead of waiting for input nobody can type.
    if (!::isatty(STDIN_FILENO))
        throw UsageError("give the password on stdin with --password-stdin");
    // The prompt names pop3User. AddAccount runs the --find lookup before this, so a user name
    // found there already appears in the prompt.
    const auto typed = ReadPasswordFromTerminal("Password for " + options.account.pop3User + ": ");
    if (!typed) throw CliError("no terminal to ask the password at");
    return *typed;
}

// The provider table's id of the account's provider: given, else found by the address.
std::string BrowserSignInProvider(const AddOptions& options) {
    // Both lookups return a result whose empty endpoints mean failure. The result's problem text
    // then becomes the command's error.
    const oauth2::ProviderEndpoints provider =
        options.provider.empty() ? oauth2::EndpointsForAddress(options.account.mailAddress)
                                 : oauth2::EndpointsOfProvider(options.provider);
    if (!provider.endpoints) throw CliError(provider.problem);
    return provider.providerId;
}

// The browser sign-in: the address to open is printed, the answer awaited on the loopback port for
// up to ten minutes.
oauth2::SignInResult SignInThroughBrowser(const Account& account, CliIo& io) {
    // The address is printed and flushed before OpenInBrowser is called, so it is on the terminal
    // whatever happens with the browser.
    const auto open = [&io](const std::string& address) {
        io.out << "Open this address in your browser to sign in:\n"
               << address << "\n"
               << std::flush;
        OpenInBrowser(address);
    };
    // The 600 is the ten minutes named above, in seconds. The yield callback keeps the desktop's
    // yield running while the answer is awaited.
    oauth2::SignInResult result =
        oauth2::SignInForAccount(account, open, {nullptr, [] { desktop().yield(); }, 600});
    if (!result.ok) throw CliError(result.error);
    return result;
}

void AddAccount(const Args& args, CliIo& io) {
    // The steps run in a fixed order. Server lookup comes first, then credentials, then the
    // account is written between BeginAddAccount and FinishAddAccount.
    AddOptions options = ParseAddOptions(args);
    Account& account = options.account;
    if (options.find) FindAccountSettings(account, options.findChoice, io);
    oauth2::SignInResult signIn;
    // An OAuth2 account gets no password. SMTP login is switched on with the POP3 user name, and
    // both servers are then signed in through the kept sign-in.
    if (options.oauth2) {
        account.oauth2Provider = BrowserSignInProvider(options);
        signIn = SignInThroughBrowser(account, io);
        account.signIn = AccountSignIn::OAuth2;
        account.smtpAuth = true;
        account.smtpUsername = account.pop3User;
    } else {
        account.pop3Pass = ReadPassword(options);
    }
    // This copy applies only to password accounts given --smtp-auth. An OAuth2 account already has
    // its SMTP user and must not get a password.
    if (account.smtpAuth && !options.oauth2) {
        account.smtpUsername = account.pop3User;
        account.smtpPassword = account.pop3Pass;
    }
    // The count is taken before adding. It decides whether this is the first account, which
    // becomes standard, and it is checked against the count afterwards.
    const std::size_t existing = AccountKeys().size();
    account.key = BeginAddAccount(existing);
    WriteAccount(account);
    // The sign-in result is kept under the new key. That key exists only after BeginAddAccount,
    // and it is kept before FinishAddAccount.
    if (options.oauth2) oauth2::KeepSignIn(account.key, signIn);
    FinishAddAccount(account.key);
    if (existing == 0) WriteAccountValue(account.key, account_item::kStandard, "1");
    // A settings file that cannot be written was reported already; nothing was added.
    if (AccountKeys().size() != existing + 1) throw CliError("the account was not saved");
    io.out << "Added account " << account.key << " \"" << account.name << "\".\n";
}

// With no argument or just "list" the accounts are listed. "list" followed by more words is a
// usage error, and "add" passes the remaining words to AddAccount.
void RunAccounts(const Args& args, CliIo& io) {
    if (args.empty() || (args.size() == 1 && args[0] == "list")) return ListAccounts(io);
    if (args[0] == "add") return AddAccount(Args(args.begin() + 1, args.end()), io);
    throw UsageError("accounts takes list or add");
}

}  // namespace

const Command& AccountsCommand() {
    // The function-local static is built once on first call, and the returned reference stays
    // valid for the whole program.
    static const Command command{
        "accounts", "the mail accounts, listed, or one added",
        "Usage: orvmail-cli accounts [list]\n"
        "       orvmail-cli accounts add --name N --address A --pop3 HOST[:PORT] --user U\n"
        "           [--pop3-security plain|starttls|tls] [--smtp HOST[:PORT]]\n"
        "           [--smtp-security plain|starttls|tls] [--smtp-auth] [--keep]\n"
        "           [--ca-file F] [--password-stdin | --oauth2 [--provider ID]]\n"
        "       orvmail-cli accounts add --name N --address A --find [--allow-plain] [--yes]\n"
        "           [--user U] [--keep] [--ca-file F] [--password-stdin | --oauth2]\n"
        "\n"
        "list writes one line per account: key, name, address, the POP3 and the SMTP\n"
        "server with port and security, and \"standard\" for the standard account, separated\n"
        "by TABs.\n"
        "\n"
        "add creates an account included in every send/receive run; the first account becomes\n"
        "the standard account. The password is read as one line from stdin with\n"
        "--password-stdin, else asked at the terminal without echo; it is never taken from\n"
        "the command line. --smtp-auth logs in to the SMTP server with the same user and\n"
        "password. --keep leaves fetched mail on the server. --ca-file trusts the\n"
        "certificate authorities of a PEM file for this account's servers, besides the\n"
        "system's.\n"
        "\n"
        "--find looks the servers up from the address: the provider table, the\n"
        "configuration the domain publishes, its SRV records, then the usual server names.\n"
        "Each step is written out; nothing signs in until the settings found are confirmed\n"
        "(asked at the terminal, or given beforehand with --yes). Only servers secured with\n"
        "TLS or STARTTLS are offered unless --allow-plain. The user name is the one found\n"
        "unless --user gives one.\n"
        "\n"
        "--oauth2 signs in through the browser instead of a password: the address to open in\n"
        "a browser is printed, and the answer awaited on a port of 127.0.0.1. The provider\n"
        "(--provider, an id of the provider table, else found by the address) gives the\n"
        "endpoints and the client id. The refresh token is kept like a password; both\n"
        "servers are then signed in with the access token.\n",
        RunAccounts};
    return command;
}

}  // namespace orv::cli
