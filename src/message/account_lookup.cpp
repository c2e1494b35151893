/*
 * Chooses the account whose mail address matches a recipient, for callers that need an account
 * key. Each call reads the accounts again from the subkeys under the program's "Accounts"
 * settings, with each account's lower-cased MailAddress and its Standard flag. The recipient's
 * address part is lower-cased and compared against them. When nothing matches, the standard
 * account is the fallback.
 */
#include "message/account_lookup.h"

#include <vector>

#include "core/helpers.h"
#include "core/registry.h"
#include "core/settings.h"

namespace orv {
namespace {

struct AccountAddress {
    std::string key;
    std::string mailAddress;  // lower case
    bool standard = false;
};

std::vector<AccountAddress> ReadAccountAddresses() {
    std::vector<AccountAddress> accounts;
    const auto keys =
        RegGetSubKeys(RegRoot::CurrentUser, SettingsKeyPath(kProgramSettings, "Accounts"));
    if (!keys) return accounts;
    for (const std::string& key : *keys) {
        const std::string section = "Accounts\\" + key;
        accounts.push_back({key, LCase(GetINIString(section, "MailAddress", "", kProgramSettings)),
                            GetINIString(section, "Standard", "0", kProgramSettings) == "1"});
    }
    return accounts;
}

// The address part of a recipient text: the text in angle brackets when a "<" comes before
// the "@", cut at the first ">".
std::string AddressPart(const std::string& address) {
    std::string text = address;
    const std::size_t lt = text.find('<');
    const std::size_t at = text.find('@');
    if (lt != std::string::npos && at != std::string::npos && lt < at)
        text = Trim(text.substr(lt + 1));
    return text.substr(0, text.find('>'));
}

}  // namespace

std::string GetAccountByAddress(const std::string& address) {
    const std::vector<AccountAddress> accounts = ReadAccountAddresses();
    // With no accounts the result is empty. Otherwise the standard key is the last account flagged
    // Standard=1, or the first listed when none is flagged.
    if (accounts.empty()) return {};
    std::string standardKey = accounts.front().key;
    for (const auto& account : accounts) {
        if (account.standard) standardKey = account.key;
    }
    if (address.empty()) return standardKey;
    const std::string wanted = LCase(AddressPart(address));
    for (const auto& account : accounts) {
        // The test is a substring search, so the stored address only has to occur inside the
        // wanted text. The first account in subkey order that matches wins.
        if (wanted.find(account.mailAddress) != std::string::npos) return account.key;
    }
    return standardKey;
}

}  // namespace orv
