/*
 * Looks up the account's provider endpoints. When the table has none, it returns the table's
 * problem text without starting a sign-in or refresh. Otherwise it passes the call on to
 * SignInThroughBrowser or to the shared AccessTokens store. KeepSignIn stores the refresh token
 * and marks the account as OAuth2. It also seeds the access-token cache, so the first session can
 * use the token without a refresh.
 */
#include "transport/oauth2/account_sign_in.h"

#include "transport/oauth2/provider_endpoints.h"

namespace orv::oauth2 {

SignInResult SignInForAccount(const Account& account,
                              const std::function<void(const std::string&)>& openBrowser,
                              const RedirectWait& wait) {
    const ProviderEndpoints provider = EndpointsOfProvider(account.oauth2Provider);
    if (!provider.endpoints) {
        SignInResult failed;
        failed.error = provider.problem;
        return failed;
    }
    return SignInThroughBrowser(*provider.endpoints, account.mailAddress, openBrowser, wait);
}

void KeepSignIn(const std::string& accountKey, const SignInResult& result) {
    StoreRefreshToken(accountKey, result.refreshToken);
    WriteAccountValue(accountKey, account_item::kSignIn,
                      std::to_string(static_cast<int>(AccountSignIn::OAuth2)));
    AccessTokens().remember(accountKey, result.accessToken, result.expiresInSeconds);
}

TokenFetch AccountAccessToken(const Account& account, const channel::CancelToken& cancel) {
    const ProviderEndpoints provider = EndpointsOfProvider(account.oauth2Provider);
    // signInAgain is false here, because the fault lies in the provider table, not in the
    // account's refresh token.
    if (!provider.endpoints) return {"", account.name + ": " + provider.problem, false};
    return AccessTokens().tokenFor(account, *provider.endpoints, &cancel);
}

}  // namespace orv::oauth2
