/*
 * Finds an account's servers from its mail address. It loads the provider table, printing any
 * problems found in it, and runs discovery with the system's SRV resolver, printing each step. It
 * then shows the result and asks for confirmation, and only after that copies the settings into
 * the account.
 */
#include "cli/account_finding.h"

#include <unistd.h>

#include <iostream>

#include "core/accounts/connection_security.h"
#include "core/accounts/provider_table.h"
#include "core/helpers.h"
#include "transport/discovery/settings_finder.h"

namespace orv::cli {

namespace {

std::string Server(const ServerEntry& server) {
    return server.host + ":" + std::to_string(server.port) + " " + SecurityKeyword(server.security);
}

void ShowFound(const discovery::FoundSettings& found, CliIo& io) {
    io.out << "Found through " << discovery::StepName(found.step) << ":\n";
    io.out << "  POP3 " << Server(*found.pop3) << "\n";
    // A result may lack an SMTP server; it is then shown as "-".
    io.out << "  SMTP " << (found.smtp ? Server(*found.smtp) : std::string("-")) << "\n";
    io.out << "  User " << found.loginName << "\n";
    for (const std::string& note : found.notes) io.out << "  " << note << "\n";
}

bool UserConfirms(const FindChoice& choice, CliIo& io) {
    if (choice.confirmed) return true;
    // Without --yes and without a terminal on standard input there is no one to ask, so this is a
    // usage error (exit 2) rather than a silent refusal.
    if (!::isatty(STDIN_FILENO))
        throw UsageError("confirm the settings found with --yes when not at a terminal");
    io.out << "Use these settings? [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Only "y" or "yes" in any case, with surrounding spaces, accepts; an empty line or the end of
    // input declines.
    return EqualsNoCase(Trim(answer), "y") || EqualsNoCase(Trim(answer), "yes");
}

void Apply(const discovery::FoundSettings& found, Account& account) {
    account.pop3Server = found.pop3->host;
    account.pop3Port = found.pop3->port;
    account.pop3Security = found.pop3->security;
    if (account.pop3User.empty()) account.pop3User = found.loginName;
    // Without a found SMTP server, the account's SMTP settings are left as they were.
    if (!found.smtp) return;
    account.smtpServer = found.smtp->host;
    account.smtpPort = found.smtp->port;
    account.smtpSecurity = found.smtp->security;
    // Submission servers take mail only after a login.
    account.smtpAuth = true;
}

}  // namespace

void FindAccountSettings(Account& account, const FindChoice& choice, CliIo& io) {
    const LoadedProviderTable providers = LoadProviderTable();
    for (const std::string& problem : providers.problems) io.err << problem << "\n";
    channel::CancelToken cancel;
    discovery::SystemSrvResolver resolver;
    discovery::FinderServices services =
        discovery::SystemFinderServices(providers.table, resolver, cancel);
    // The account's own trust file is handed to the connection checks during discovery.
    services.extraTrustFile = account.caFile;
    const discovery::FindResult result =
        discovery::FindSettings(account.mailAddress, choice.allowPlain, services, cancel,
                                [&io](const std::string& line) { io.out << line << "\n"; });
    // The finder's text becomes the message, and the command exits with kExitFailure.
    if (!result.found) throw CliError(result.text);
    ShowFound(result.settings, io);
    // Declining also exits with kExitFailure, before Apply runs, so the account stays unchanged.
    if (!UserConfirms(choice, io)) throw CliError("the settings found were not taken");
    Apply(result.settings, account);
}

}  // namespace orv::cli
