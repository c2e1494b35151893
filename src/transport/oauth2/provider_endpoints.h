// The sign-in endpoints of a provider as the provider table holds them (the shipped table with
// the user's file laid over it), by the provider's id or by a mail address.
#pragma once

#include <optional>
#include <string>

#include "core/accounts/provider_table.h"
#include "transport/oauth2/oauth2_endpoints.h"

namespace orv::oauth2 {

struct ProviderEndpoints {
    std::string providerId;
    std::optional<Endpoints> endpoints;
    std::string problem;  // why there are none, for the user
};

// The endpoints of the entry; a problem when it has no browser sign-in or no client id yet.
ProviderEndpoints EndpointsOf(const ProviderEntry& entry);

// From the program's provider table: by id, or by the domain of a mail address.
ProviderEndpoints EndpointsOfProvider(const std::string& providerId);
ProviderEndpoints EndpointsForAddress(const std::string& address);

}  // namespace orv::oauth2
