/*
 * Looks for a mail address's server settings in four steps tried in turn: the provider table, the
 * configuration published under the domain, the domain's SRV records, and probing the usual server
 * names. A step returns an empty optional to pass on, or a FindResult that ends the search; the
 * table can even end it with found false. Every step reports what it saw through the report
 * callback. The first three steps skip when their service in FinderServices is absent. The cancel
 * token is checked between steps and before each probe.
 */
#include "transport/discovery/settings_finder.h"

#include <cctype>

#include "transport/discovery/autoconfig_xml.h"

namespace orv::discovery {

namespace {

// A published configuration is a few kilobytes; anything far larger is not one.
constexpr std::size_t kAutoconfigMaxBytes = 256 * 1024;
constexpr int kAutoconfigMaxRedirects = 3;
constexpr long kAutoconfigTimeoutMs = 20000;
constexpr long kHttpOk = 200;

std::string SecurityWord(Security security) {
    switch (security) {
        case Security::Tls:
            return "TLS";
        case Security::StartTls:
            return "STARTTLS";
        case Security::Plain:
            break;
    }
    return "no security";
}

std::string Describe(const ServerEntry& server) {
    return server.host + " port " + std::to_string(server.port) + " (" +
           SecurityWord(server.security) + ")";
}

// The address in a URL's query, every byte but the unreserved ones as %XX.
std::string QueryEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // High nibble first, then low nibble: '@' (0x40) gives "%40".
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

std::vector<std::string> TableNotes(const ProviderEntry& provider) {
    std::vector<std::string> notes;
    if (!provider.note.empty()) notes.push_back(provider.note);
    if (!provider.pop3SwitchOn.empty())
        notes.push_back("Switch POP3 on for the account first. " + provider.pop3SwitchOn);
    // The two sign-in notes exclude each other. When a password is allowed, neither is added;
    // otherwise the app-password note comes if one is offered, else the browser note.
    const bool password = provider.Offers(SignInMethod::Password);
    if (!password && provider.Offers(SignInMethod::AppPassword))
        notes.push_back(provider.name + " needs an app password, not the account password. " +
                        provider.appPasswordHint);
    if (!password && !provider.Offers(SignInMethod::AppPassword))
        notes.push_back(provider.name + " takes no password: sign in through the browser.");
    return notes;
}

std::optional<FindResult> FromTable(const std::string& address, const FinderServices& services,
                                    const FindReport& report) {
    // Without a table, the step reports the domain as not listed.
    const ProviderEntry* provider =
        services.table != nullptr ? services.table->FindByAddress(address) : nullptr;
    if (provider == nullptr) {
        report("Provider table: the domain is not listed.");
        return std::nullopt;
    }
    report("Provider table: " + provider->name + ".");
    FindResult result;
    // This result has found false, so a listed domain without POP3 ends the whole search, with the
    // provider's note as the reason, and the later steps are never tried.
    if (!provider->pop3) {
        result.text = provider->note.empty() ? provider->name + " offers no POP3." : provider->note;
        return result;
    }
    result.found = true;
    FoundSettings& found = result.settings;
    found.step = FindStep::ProviderTable;
    found.pop3 = provider->pop3;
    found.smtp = provider->smtp;
    found.loginName =
        provider->login == LoginName::LocalPart ? address.substr(0, address.rfind('@')) : address;
    found.provider = *provider;
    found.notes = TableNotes(*provider);
    return result;
}

std::optional<FindResult> FromPublished(const std::string& address, bool allowPlain,
                                        FinderServices& services, const FindReport& report) {
    if (!services.fetch) return std::nullopt;
    // URLs are tried in AutoconfigUrls' order. A transport error, a status other than 200 or an
    // unusable document is only reported, and the next URL is tried.
    for (const std::string& url : AutoconfigUrls(address)) {
        const http::HttpResponse response = services.fetch(url);
        if (!response.ok()) {
            report("Published configuration: " + url + ": " + response.error + ".");
            continue;
        }
        if (response.status != kHttpOk) {
            report("Published configuration: " + url + ": none (HTTP " +
                   std::to_string(response.status) + ").");
            continue;
        }
        AutoconfigResult parsed = ParseAutoconfig(response.body, address, allowPlain);
        if (!parsed.ok) {
            report("Published configuration: " + url + ": " + parsed.problem);
            continue;
        }
        report("Published configuration: found at " + url + ".");
        // The parsed settings are taken as the document gave them, notes included, and the later
        // steps are skipped.
        return FindResult{true, std::move(parsed.settings), ""};
    }
    return std::nullopt;
}

std::optional<ServerEntry> FirstSrv(SrvResolver& resolver, const std::string& domain,
                                    const std::pair<const char*, Security> (&services)[2],
                                    const FindReport& report) {
    // The secured service name is queried first. The first name with usable records wins, and its
    // first record in UsableInOrder's order is taken.
    for (const auto& [service, security] : services) {
        const std::string name = std::string(service) + "._tcp." + domain;
        const std::vector<SrvRecord> records = UsableInOrder(resolver.Query(name));
        if (records.empty()) {
            report("SRV records: " + name + ": none.");
            continue;
        }
        // The security comes from the service name that matched, not from the record.
        const ServerEntry server{records.front().target, records.front().port, security};
        report("SRV records: " + name + ": " + Describe(server) + ".");
        return server;
    }
    return std::nullopt;
}

std::optional<FindResult> FromSrv(const std::string& address, const std::string& domain,
                                  FinderServices& services, const FindReport& report) {
    if (services.resolver == nullptr) return std::nullopt;
    // _pop3 and _submission servers may offer STARTTLS; they are taken only with it.
    static const std::pair<const char*, Security> pop3[] = {{"_pop3s", Security::Tls},
                                                            {"_pop3", Security::StartTls}};
    static const std::pair<const char*, Security> smtp[] = {{"_submissions", Security::Tls},
                                                            {"_submission", Security::StartTls}};
    const auto pop3Server = FirstSrv(*services.resolver, domain, pop3, report);
    // Without a POP3 record the step yields nothing, even when SMTP records exist; SMTP on its own
    // is optional.
    if (!pop3Server) return std::nullopt;
    FindResult result{true, {}, ""};
    result.settings.step = FindStep::SrvRecords;
    result.settings.pop3 = pop3Server;
    result.settings.smtp = FirstSrv(*services.resolver, domain, smtp, report);
    result.settings.loginName = address;
    return result;
}

std::optional<ServerEntry> FirstAnswering(MailProtocol protocol, const std::string& domain,
                                          bool allowPlain, FinderServices& services,
                                          channel::CancelToken& cancel, const FindReport& report) {
    for (const ServerEntry& server : services.candidates(protocol, domain, allowPlain)) {
        // Checked before each probe, so a cancel between probes stops at once; a running probe
        // watches the same token.
        if (cancel.requested()) return std::nullopt;
        const ProbeOutcome outcome = ProbeServer(protocol, server, services.extraTrustFile, cancel);
        // Failed probes are reported as well, with the probe's reason.
        report("Trying " + Describe(server) + ": " + (outcome.ok ? "answers." : outcome.text));
        if (outcome.ok) return server;
    }
    return std::nullopt;
}

std::optional<FindResult> FromProbes(const std::string& address, const std::string& domain,
                                     bool allowPlain, FinderServices& services,
                                     channel::CancelToken& cancel, const FindReport& report) {
    const auto pop3 =
        FirstAnswering(MailProtocol::Pop3, domain, allowPlain, services, cancel, report);
    if (!pop3) return std::nullopt;
    FindResult result{true, {}, ""};
    result.settings.step = FindStep::TryingServers;
    result.settings.pop3 = pop3;
    // The SMTP search runs even after POP3 answered. A cancel during it leaves smtp empty in a
    // result that is still marked found.
    result.settings.smtp =
        FirstAnswering(MailProtocol::Smtp, domain, allowPlain, services, cancel, report);
    result.settings.loginName = address;
    return result;
}

FindResult NothingFound(const std::string& text) {
    return FindResult{false, {}, text};
}

}  // namespace

std::string StepName(FindStep step) {
    switch (step) {
        case FindStep::ProviderTable:
            return "the provider table";
        case FindStep::PublishedConfiguration:
            return "the configuration the domain publishes";
        case FindStep::SrvRecords:
            return "the domain's SRV records";
        case FindStep::TryingServers:
            return "trying the usual server names";
    }
    return {};
}

FinderServices SystemFinderServices(const ProviderTable& table, SrvResolver& resolver,
                                    channel::CancelToken& cancel) {
    FinderServices services;
    services.table = &table;
    services.resolver = &resolver;
    // The lambda keeps a reference to cancel, and services keeps pointers to table and resolver,
    // so all three must outlive the returned services.
    services.fetch = [&cancel](const std::string& url) {
        http::HttpRequest request;
        request.url = url;
        // Caps the body size, the redirects and the time, and lets the cancel token stop a fetch.
        request.maxBodyBytes = kAutoconfigMaxBytes;
        request.maxRedirects = kAutoconfigMaxRedirects;
        request.connectTimeoutMs = kAutoconfigTimeoutMs;
        request.totalTimeoutMs = kAutoconfigTimeoutMs;
        request.cancel = &cancel;
        return http::FetchHttp(request);
    };
    return services;
}

std::vector<std::string> AutoconfigUrls(const std::string& address) {
    const std::string domain = AddressDomain(address);
    // The first URL is the autoconfig host, with the address in the query; the second is the
    // domain's own well-known path.
    return {"https://autoconfig." + domain +
                "/mail/config-v1.1.xml?emailaddress=" + QueryEncoded(address),
            "https://" + domain + "/.well-known/autoconfig/mail/config-v1.1.xml"};
}

FindResult FindSettings(const std::string& address, bool allowPlain, FinderServices& services,
                        channel::CancelToken& cancel, const FindReport& report) {
    const std::string domain = AddressDomain(address);
    // Checked once here, so no step ever runs for an address without a usable domain.
    if (!IsHostName(domain))
        return NothingFound("\"" + address + "\" is no mail address with a domain.");
    if (auto result = FromTable(address, services, report)) return *result;
    // Cancel is looked at only between steps, so a running step finishes its calls, or watches the
    // token itself, before the search ends.
    if (cancel.requested()) return NothingFound(channel::kUserCanceled);
    if (auto result = FromPublished(address, allowPlain, services, report)) return *result;
    if (cancel.requested()) return NothingFound(channel::kUserCanceled);
    if (auto result = FromSrv(address, domain, services, report)) return *result;
    if (cancel.requested()) return NothingFound(channel::kUserCanceled);
    if (auto result = FromProbes(address, domain, allowPlain, services, cancel, report))
        return *result;
    // A cancel during probing makes FromProbes return nothing, and this check reports the cancel
    // instead of "no settings found".
    if (cancel.requested()) return NothingFound(channel::kUserCanceled);
    return NothingFound("No settings were found for " + domain + ": enter the servers by hand.");
}

}  // namespace orv::discovery
