/*
 * Caches one access token per account key together with its expiry on the steady clock. tokenFor
 * hands the cached token out until a minute before that expiry. After that it drops the token and
 * renews it with the account's stored refresh token through RefreshAccessToken. Sign-in code seeds
 * the cache with remember. A renewal refills the cache and writes a rotated refresh token back to
 * the account store.
 */
#include "transport/oauth2/access_tokens.h"

#include "core/secrets/keyring_store.h"
#include "transport/oauth2/token_client.h"

namespace orv::oauth2 {

namespace {

// A token with 60 s or less left counts as expired. For example, one remembered with 3600 s is
// reused for 3540 s.
constexpr auto kRefreshAhead = std::chrono::seconds(60);
// Used for any lifetime of zero or less.
constexpr std::int64_t kAssumedLifetimeSeconds = 3600;

}  // namespace

void StoreRefreshToken(const std::string& accountKey, const std::string& refreshToken) {
    WriteAccountValue(
        accountKey, account_item::kOAuth2RefreshToken,
        KeepAccountPassword(accountKey, account_item::kOAuth2RefreshToken, refreshToken));
}

std::string SignInAgainText(const std::string& accountName) {
    return accountName +
           ": Sign in again. The provider no longer accepts the stored browser "
           "sign-in; nothing was fetched or sent for this account.";
}

void AccessTokenStore::remember(const std::string& accountKey, const std::string& token,
                                std::int64_t expiresInSeconds) {
    const std::int64_t lifetime = expiresInSeconds > 0 ? expiresInSeconds : kAssumedLifetimeSeconds;
    // Replaces any earlier token of the same account.
    held_[accountKey] = {token, Clock::now() + std::chrono::seconds(lifetime)};
}

void AccessTokenStore::forget(const std::string& accountKey) {
    held_.erase(accountKey);
}

TokenFetch AccessTokenStore::tokenFor(const Account& account, const Endpoints& endpoints,
                                      const channel::CancelToken* cancel) {
    const auto found = held_.find(account.key);
    // Strict comparison: a token with exactly 60 s left is renewed.
    if (found != held_.end() && Clock::now() + kRefreshAhead < found->second.expires) {
        return {found->second.token, "", false};
    }
    // Dropped before the refresh, so a failed refresh leaves nothing cached and the next call
    // tries again.
    forget(account.key);
    if (account.oauth2RefreshToken.empty()) {
        // Without a stored refresh token there is nothing to renew with, so no request is made.
        return {"", SignInAgainText(account.name), true};
    }
    const TokenAnswer answer = RefreshAccessToken(endpoints, account.oauth2RefreshToken, cancel);
    if (NeedsNewSignIn(answer)) return {"", SignInAgainText(account.name), true};
    // Any other failure is not a sign-in problem: signInAgain stays false and the provider's error
    // code goes into the text.
    if (answer.kind != TokenAnswer::Kind::Tokens) {
        return {"",
                account.name + ": The browser sign-in could not be renewed (" + answer.error + ").",
                false};
    }
    // An answer without a refresh token keeps the stored one; an unchanged one is not written
    // again.
    if (!answer.refreshToken.empty() && answer.refreshToken != account.oauth2RefreshToken) {
        StoreRefreshToken(account.key, answer.refreshToken);
    }
    remember(account.key, answer.accessToken, answer.expiresInSeconds);
    return {answer.accessToken, "", false};
}

AccessTokenStore& AccessTokens() {
    static AccessTokenStore store;
    return store;
}

}  // namespace orv::oauth2
