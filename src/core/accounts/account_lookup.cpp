/*
 * Finds the account a recipient text belongs to. Every account is read with the run's defaults,
 * and the address part of the text is lowercased. The first account, in registry order, whose
 * lowercased mail address occurs anywhere in that part wins. Otherwise the last account flagged
 * standard wins, or the first account when none is flagged.
 */
#include "core/accounts/account_lookup.h"

#include <vector>

#include "core/accounts/accounts.h"
#include "core/helpers.h"

namespace orv {
namespace {

// Keeps the registry's key order, which decides the winner below when more than one mail address
// matches.
std::vector<Account> ReadAccounts() {
    std::vector<Account> accounts;
    for (const std::string& key : AccountKeys())
        accounts.push_back(ReadAccount(key, AccountReader::Run));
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
    const std::vector<Account> accounts = ReadAccounts();
    if (accounts.empty()) return {};
    std::string standardKey = accounts.front().key;
    for (const Account& account : accounts) {
        if (account.standard) standardKey = account.key;
    }
    if (address.empty()) return standardKey;
    const std::string wanted = LCase(AddressPart(address));
    for (const Account& account : accounts) {
        // A substring test rather than equality, so the stored address only has to occur within
        // the wanted text.
        if (wanted.find(LCase(account.mailAddress)) != std::string::npos) return account.key;
    }
    return standardKey;
}

}  // namespace orv
