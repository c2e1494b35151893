// Telling the common sign-in failures apart by what the server's reply says: POP3 not switched
// on, an app password required, passwords refused for browser sign-in, an account locked until
// the user passes the provider's web check. The provider's own reply texts from the table come
// first, then wordings many providers share; the advice names the provider and its hints when
// the table knows the address's domain.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/accounts/provider_table.h"

namespace orv {

// The failure the text (a server reply, or an error text quoting one) names; none when it
// names none of them.
std::optional<SignInFailure> RecognizeSignInFailure(std::string_view text,
                                                    const ProviderEntry* provider);

// What the user should do, in a sentence or two, naming the provider when known.
std::string SignInFailureAdvice(SignInFailure failure, const ProviderEntry* provider);

// The advice for the failure text of a session of the account with that mail address; ""
// when the text names none of the common failures.
std::string AdviceForFailure(std::string_view failureText, const std::string& mailAddress,
                             const ProviderTable& table);

// The same with the program's provider table (LoadProviderTable).
std::string SignInAdvice(std::string_view failureText, const std::string& mailAddress);
// The failure text with that advice after it (the text alone when there is none).
std::string WithSignInAdvice(const std::string& failureText, const std::string& mailAddress);

}  // namespace orv
