// The browser sign-in of one stored account, and the access token its sessions present: the
// provider's endpoints come from the provider table by the account's provider id; the refresh
// token is stored with the account, the access token kept in memory.
#pragma once

#include <functional>
#include <string>

#include "core/accounts/accounts.h"
#include "transport/channel/cancel_token.h"
#include "transport/oauth2/access_tokens.h"
#include "transport/oauth2/browser_sign_in.h"
#include "transport/oauth2/loopback_redirect.h"

namespace orv::oauth2 {

// Signs in through the browser at the account's provider (the provider table's entry named by
// oauth2Provider), the account's address as the login hint.
SignInResult SignInForAccount(const Account& account,
                              const std::function<void(const std::string&)>& openBrowser,
                              const RedirectWait& wait);

// Stores a successful sign-in with the stored account, which from then on signs in with OAuth2.
void KeepSignIn(const std::string& accountKey, const SignInResult& result);

// The token a session of the account presents, refreshed when needed.
TokenFetch AccountAccessToken(const Account& account, const channel::CancelToken& cancel);

}  // namespace orv::oauth2
