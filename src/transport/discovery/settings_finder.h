// Finding an account's server settings from its mail address, step by step: the provider
// table, the configuration the domain publishes over HTTPS, the domain's RFC 6186 SRV records,
// then trying the usual server names. Each step reports what it did in a line for the user.
// Only lookups are made: nothing signs in and nothing is stored; the caller shows what was
// found and uses it only when the user confirms.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/accounts/provider_table.h"
#include "transport/channel/cancel_token.h"
#include "transport/discovery/found_settings.h"
#include "transport/discovery/server_probe.h"
#include "transport/discovery/srv_records.h"
#include "transport/http/http_client.h"

namespace orv::discovery {

// What the finder reaches the outside world through; the program's defaults come from
// SystemFinderServices, tests give their own.
struct FinderServices {
    const ProviderTable* table = nullptr;
    // Fetches an https address (the published configuration).
    std::function<http::HttpResponse(const std::string& url)> fetch;
    SrvResolver* resolver = nullptr;
    // The servers tried in the last step.
    std::function<std::vector<ServerEntry>(MailProtocol, const std::string& domain,
                                           bool allowPlain)>
        candidates = ProbeCandidates;
    // Certificates the probes trust besides the system's store.
    std::string extraTrustFile;
};

// The program's services: the given table, HTTPS through the program's client (size capped,
// watching cancel), the system's resolver.
FinderServices SystemFinderServices(const ProviderTable& table, SrvResolver& resolver,
                                    channel::CancelToken& cancel);

struct FindResult {
    bool found = false;
    FoundSettings settings;
    std::string text;  // when nothing was found: why, for the user
};

using FindReport = std::function<void(const std::string& line)>;

// The addresses of the published configuration for an address, in the order they are asked.
std::vector<std::string> AutoconfigUrls(const std::string& address);

// Settings without TLS or STARTTLS are found only when allowPlain.
FindResult FindSettings(const std::string& address, bool allowPlain, FinderServices& services,
                        channel::CancelToken& cancel, const FindReport& report);

}  // namespace orv::discovery
