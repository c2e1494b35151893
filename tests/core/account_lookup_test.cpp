/*
 * Checks how GetAccountByAddress picks an account key for a mail address. Each test builds
 * accounts in a fresh temporary home with AddAccount and then looks up addresses in several forms.
 * The expected keys show that a matching address wins whatever its letter case and any surrounding
 * name or comment text, and that the account marked standard is the answer when nothing matches.
 */
#include "core/accounts/account_lookup.h"

#include <gtest/gtest.h>

#include "core/accounts/accounts.h"
#include "support/temp_home.h"

namespace orv {
namespace {

// Only the name and address are always written; the standard flag is stored only when given, so an
// empty `standard` leaves the value unset.
void AddAccount(const std::string& key, const std::string& address, const std::string& standard) {
    WriteAccountValue(key, account_item::kName, "Account " + key);
    WriteAccountValue(key, account_item::kMailAddress, address);
    if (!standard.empty()) WriteAccountValue(key, account_item::kStandard, standard);
}

// A fresh temporary home has no accounts, so the lookup yields the empty key.
TEST(GetAccountByAddress, WithoutAccountsThereIsNoAnswer) {
    test::TempHome home;
    EXPECT_EQ(GetAccountByAddress("ann@example.org"), "");
}

TEST(GetAccountByAddress, FindsTheAccountOfTheAddressElseTheStandardOne) {
    test::TempHome home;
    // The stored address of k0000 has capital letters, and only k0001 is marked "1", so k0001 is
    // the answer for every address below that matches no account.
    AddAccount("k0000", "Ann@Example.org", "0");
    AddAccount("k0001", "bob@example.net", "1");
    AddAccount("k0002", "carl@example.com", "");
    struct Case {
        std::string address, key;
    };
    const Case cases[] = {
        {"\"Ann A.\" <ann@example.org>", "k0000"},
        {"CARL@example.com", "k0002"},
        {"<bob@example.net> (Bob)", "k0001"},
        {"nobody@example.org", "k0001"},
        {"", "k0001"},
        // Only the part in angle brackets counts when it comes before the "@".
        {"carl@example.com <nobody@example.org>", "k0002"},
        {"Name <nobody@example.org> carl@example.com", "k0001"},
    };
    // A failing check prints the address that was looked up.
    for (const auto& c : cases) EXPECT_EQ(GetAccountByAddress(c.address), c.key) << c.address;
}

TEST(GetAccountByAddress, TheFirstAccountIsStandardWhenNoneIsMarked) {
    test::TempHome home;
    AddAccount("k0000", "ann@example.org", "");
    AddAccount("k0001", "", "0");
    // k0001 has no address but is marked "0", so an exact match on ann still goes to k0000.
    EXPECT_EQ(GetAccountByAddress("ann@example.org"), "k0000");
    // An account without an address matches every address.
    EXPECT_EQ(GetAccountByAddress("zed@example.org"), "k0001");
}

}  // namespace
}  // namespace orv
