// The access tokens of the accounts that sign in through the browser: held in memory only, one
// per account, and refreshed with the stored refresh token a minute before they expire, so a
// session never starts with a token about to lapse. A refresh the provider refuses with
// invalid_grant means the user must sign in again.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "core/accounts/accounts.h"
#include "transport/channel/cancel_token.h"
#include "transport/oauth2/oauth2_endpoints.h"

namespace orv::oauth2 {

struct TokenFetch {
    std::string token;         // "" when none could be had
    std::string failure;       // why, for the error box
    bool signInAgain = false;  // the refresh token is no longer valid
};

// Keeps the refresh token as the account's passwords are kept (keyring or sealed).
void StoreRefreshToken(const std::string& accountKey, const std::string& refreshToken);

// The error box's text for an account whose refresh token the provider refused.
std::string SignInAgainText(const std::string& accountName);

class AccessTokenStore {
  public:
    using Clock = std::chrono::steady_clock;

    // After a sign-in or a refresh: the token and how many seconds it lives (0: unknown, taken
    // as one hour).
    void remember(const std::string& accountKey, const std::string& token,
                  std::int64_t expiresInSeconds);
    void forget(const std::string& accountKey);

    // The account's token, refreshed when it expires within a minute. A new refresh token the
    // provider hands out replaces the stored one.
    TokenFetch tokenFor(const Account& account, const Endpoints& endpoints,
                        const channel::CancelToken* cancel);

  private:
    struct Held {
        std::string token;
        Clock::time_point expires;
    };
    std::map<std::string, Held> held_;
};

// The program's one store.
AccessTokenStore& AccessTokens();

}  // namespace orv::oauth2
