/*
 * Turns the text of a failed sign-in into advice for the user. RecognizeSignInFailure looks for a
 * known piece of wording, first among the provider's own reply texts and then among wordings
 * shared by many providers, and returns the failure of the first match. SignInFailureAdvice builds
 * a sentence for that failure, naming the provider and adding its hint where one exists.
 * AdviceForFailure finds the provider from the address's domain and chains the two; SignInAdvice
 * loads the program's table on each call, and WithSignInAdvice appends the advice to the failure
 * text.
 */
#include "core/accounts/sign_in_failure.h"

#include "core/helpers.h"

namespace orv {

namespace {

// Used only for the built-in list below, which is searched after any provider's own reply texts.
struct SharedWording {
    const char* contains;
    SignInFailure failure;
};

// Wordings that several providers use in their replies to USER, PASS and AUTH.
constexpr SharedWording kSharedWordings[] = {
    {"not enabled for POP", SignInFailure::Pop3NotSwitchedOn},
    {"POP access is disabled", SignInFailure::Pop3NotSwitchedOn},
    {"POP3 access is disabled", SignInFailure::Pop3NotSwitchedOn},
    {"POP3 access not enabled", SignInFailure::Pop3NotSwitchedOn},
    {"POP3 is disabled", SignInFailure::Pop3NotSwitchedOn},
    {"Application-specific password", SignInFailure::AppPasswordRequired},
    {"Application specific password", SignInFailure::AppPasswordRequired},
    {"app password", SignInFailure::AppPasswordRequired},
    {"app-specific password", SignInFailure::AppPasswordRequired},
    {"basic authentication is disabled", SignInFailure::OAuth2Required},
    {"BasicAuthBlocked", SignInFailure::OAuth2Required},
    {"Web login required", SignInFailure::WebCheckRequired},
    {"WEBALERT", SignInFailure::WebCheckRequired},
    {"log in via your web browser", SignInFailure::WebCheckRequired},
    {"sign in via your web browser", SignInFailure::WebCheckRequired},
};

// The fallback starts the advice sentence, hence the capital letter.
std::string ProviderName(const ProviderEntry* provider) {
    return provider != nullptr ? provider->name : "The provider";
}

// An empty hint adds nothing, not even a trailing space.
std::string WithHint(std::string text, const std::string& hint) {
    return hint.empty() ? text : text + " " + hint;
}

}  // namespace

std::optional<SignInFailure> RecognizeSignInFailure(std::string_view text,
                                                    const ProviderEntry* provider) {
    // The provider's texts come first, so its own mapping beats a shared wording that also
    // matches. Within each list the earliest entry wins: a reply holding both "app password" and
    // "WEBALERT" gives AppPasswordRequired.
    if (provider != nullptr)
        for (const ReplyText& reply : provider->replyTexts)
            if (FindNoCase(text, reply.contains) != std::string::npos) return reply.failure;
    for (const SharedWording& wording : kSharedWordings)
        if (FindNoCase(text, wording.contains) != std::string::npos) return wording.failure;
    return std::nullopt;
}

std::string SignInFailureAdvice(SignInFailure failure, const ProviderEntry* provider) {
    // Without a known provider, every sentence begins with "The provider".
    const std::string name = ProviderName(provider);
    switch (failure) {
        case SignInFailure::Pop3NotSwitchedOn:
            // Only this failure and AppPasswordRequired append a provider hint; without a provider
            // the hint is "" and the sentence stands alone.
            return WithHint(name +
                                " has POP3 switched off for this account: switch it on in "
                                "the web settings first.",
                            provider != nullptr ? provider->pop3SwitchOn : "");
        case SignInFailure::AppPasswordRequired:
            return WithHint(name +
                                " refuses the account's own password here: create an app "
                                "password and enter that instead.",
                            provider != nullptr ? provider->appPasswordHint : "");
        case SignInFailure::OAuth2Required:
            return name +
                   " takes no password for POP3 and SMTP: choose the browser sign-in "
                   "(OAuth2) in the account settings.";
        case SignInFailure::WebCheckRequired:
            return name +
                   " has locked the sign-in until you sign in once on its web site and "
                   "confirm that it is you; then try again.";
    }
    // Reached only for a value outside the four enumerators; "" then reads as "no advice", as it
    // does for callers of AdviceForFailure.
    return {};
}

std::string AdviceForFailure(std::string_view failureText, const std::string& mailAddress,
                             const ProviderTable& table) {
    // An unknown domain gives nullptr: recognition then uses only the shared wordings.
    const ProviderEntry* provider = table.FindByAddress(mailAddress);
    const auto failure = RecognizeSignInFailure(failureText, provider);
    return failure ? SignInFailureAdvice(*failure, provider) : std::string();
}

std::string SignInAdvice(std::string_view failureText, const std::string& mailAddress) {
    // The table is read from its files on every call, and the load's problems are dropped.
    return AdviceForFailure(failureText, mailAddress, LoadProviderTable().table);
}

std::string WithSignInAdvice(const std::string& failureText, const std::string& mailAddress) {
    const std::string advice = SignInAdvice(failureText, mailAddress);
    // With no advice the failure text comes back unchanged; otherwise the two are joined by one
    // space.
    return advice.empty() ? failureText : failureText + " " + advice;
}

}  // namespace orv
