/*
 * Turns a provider table entry into the endpoints of the browser sign-in, or into a text telling
 * the user why there are none. EndpointsOfProvider and EndpointsForAddress each load the table
 * afresh and look the provider up, by id or by address. They then pass the entry to EndpointsOf,
 * which checks for an OAuth2 section and a client id before it copies the values.
 */
#include "transport/oauth2/provider_endpoints.h"

namespace orv::oauth2 {

namespace {

std::string JoinedScopes(const std::vector<std::string>& scopes) {
    std::string joined;
    // Puts one blank between names and none at the ends: {"a", "b"} gives "a b", and an empty list
    // gives "".
    for (const std::string& scope : scopes) joined += (joined.empty() ? "" : " ") + scope;
    return joined;
}

ProviderEndpoints Problem(const std::string& problem) {
    // A problem answer has an empty provider id and no endpoints; only the text is set.
    return {"", std::nullopt, problem};
}

}  // namespace

ProviderEndpoints EndpointsOf(const ProviderEntry& entry) {
    if (!entry.oauth2) return Problem(entry.name + " offers no browser sign-in (OAuth2).");
    const OAuth2Entry& oauth2 = *entry.oauth2;
    if (oauth2.clientId.empty()) {
        return Problem("No client id is set for the browser sign-in of " + entry.name +
                       ": set \"clientId\" of \"" + entry.id + "\" in " + kUserProviderTableFile +
                       " in the config folder.");
    }
    // The scopes are joined here, so Endpoints.scope is ready to go into the authorization address
    // as one value.
    return {entry.id,
            Endpoints{oauth2.authorizationEndpoint, oauth2.tokenEndpoint, oauth2.clientId,
                      oauth2.clientSecret, JoinedScopes(oauth2.scopes)},
            ""};
}

ProviderEndpoints EndpointsOfProvider(const std::string& providerId) {
    const LoadedProviderTable loaded = LoadProviderTable();
    const ProviderEntry* entry = loaded.table.FindById(providerId);
    if (!entry) return Problem("The provider table knows no provider \"" + providerId + "\".");
    return EndpointsOf(*entry);
}

ProviderEndpoints EndpointsForAddress(const std::string& address) {
    const LoadedProviderTable loaded = LoadProviderTable();
    const ProviderEntry* entry = loaded.table.FindByAddress(address);
    if (!entry) return Problem("The provider table knows no provider for " + address + ".");
    return EndpointsOf(*entry);
}

}  // namespace orv::oauth2
