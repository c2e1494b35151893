/*
 * Checks how a mail server's sign-in reply is matched to a known failure, using the provider table
 * shipped with the program, and what advice text results. RecognizeSignInFailure takes a bare
 * reply and the provider found by address. AdviceForFailure works on a whole error text, an
 * address and the table. WithSignInAdvice appends the advice to an error text. Each test that
 * needs the table parses it afresh through Shipped.
 */
#include "core/accounts/sign_in_failure.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace orv {
namespace {

// Reads the table from the path named by ORV_SHIPPED_PROVIDER_TABLE, so the cases check the data
// that is actually shipped.
ProviderTable Shipped() {
    return ParseProviderTable(test::TempHome::ReadFile(ORV_SHIPPED_PROVIDER_TABLE));
}

TEST(SignInFailure, RepliesOfTheProvidersAreToldApart) {
    const ProviderTable table = Shipped();
    struct Case {
        std::string address;
        std::string reply;
        std::optional<SignInFailure> failure;
    };
    // One reply can mean different things per provider: the 535 5.7.139 reply counts as
    // OAuth2Required for outlook.com but is not recognised for example.org, while app-password
    // wording is recognised for example.org as well.
    const Case cases[] = {
        {"a@gmail.com",
         "-ERR [SYS/PERM] Your account is not enabled for POP access. Please visit your Gmail "
         "settings page and enable your account for POP access.",
         SignInFailure::Pop3NotSwitchedOn},
        {"a@gmail.com",
         "-ERR [AUTH] Application-specific password required: "
         "https://support.google.com/accounts/answer/185833",
         SignInFailure::AppPasswordRequired},
        {"a@gmail.com",
         "-ERR [AUTH] Web login required: https://support.google.com/mail/answer/78754",
         SignInFailure::WebCheckRequired},
        {"a@outlook.com",
         "535 5.7.139 Authentication unsuccessful, basic authentication is disabled.",
         SignInFailure::OAuth2Required},
        {"a@outlook.com", "535 5.7.139 Authentication unsuccessful, the request did not meet...",
         SignInFailure::OAuth2Required},
        {"a@qq.com", "-ERR Please using authorized code to login.",
         SignInFailure::AppPasswordRequired},
        {"a@example.org", "-ERR [ALERT] Please use an app password for this client",
         SignInFailure::AppPasswordRequired},
        {"a@example.org", "-ERR [AUTH] Authentication failed.", std::nullopt},
        {"a@example.org", "535 5.7.139 Authentication unsuccessful", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each result is tagged with its reply, since several cases share one address.
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(RecognizeSignInFailure(c.reply, table.FindByAddress(c.address)), c.failure);
    }
}

TEST(SignInFailure, TheAdviceNamesTheProviderAndItsHint) {
    const ProviderTable table = Shipped();
    // The error text wraps the server reply in the program's own wording, and the reply must still
    // be found inside it.
    const std::string gmailOff = AdviceForFailure(
        "Wrong password or user name (\"-ERR [SYS/PERM] Your account is not enabled for POP "
        "access.\"). Retype it in the account settings.",
        "ann@gmail.com", table);
    // The Gmail advice ends with the provider's pop3SwitchOn hint taken from the table, so the
    // expected text follows the table instead of copying the hint.
    EXPECT_EQ(gmailOff,
              "Gmail has POP3 switched off for this account: switch it on in the web "
              "settings first. " +
                  table.FindById("gmail")->pop3SwitchOn);
    EXPECT_EQ(AdviceForFailure("-ERR app password required", "bob@example.org", table),
              "The provider refuses the account's own password here: create an app password and "
              "enter that instead.");
    EXPECT_EQ(AdviceForFailure("535 basic authentication is disabled", "c@hotmail.com", table),
              "Outlook.com takes no password for POP3 and SMTP: choose the browser sign-in "
              "(OAuth2) in the account settings.");
    // A reply that matches no known failure yields no advice at all, even for a provider the table
    // has.
    EXPECT_EQ(AdviceForFailure("-ERR [AUTH] Authentication failed.", "ann@gmail.com", table), "");
}

TEST(SignInFailure, TheFailureTextKeepsItsWordsAndGainsTheAdvice) {
    test::TempHome home;
    // The reply "-ERR WEBALERT" is recognised for example.org; the advice is appended after one
    // space and the original words stay as they were.
    const std::string text = "Wrong password or user name (\"-ERR WEBALERT\").";
    EXPECT_EQ(WithSignInAdvice(text, "a@example.org"),
              text +
                  " The provider has locked the sign-in until you sign in once on its web site "
                  "and confirm that it is you; then try again.");
    // A text with no recognised reply comes back unchanged, with nothing appended.
    EXPECT_EQ(WithSignInAdvice("Error connecting host pop.example.org", "a@example.org"),
              "Error connecting host pop.example.org");
}

}  // namespace
}  // namespace orv
