// Address lists of header values: splitting, display names, the program-wide list of
// address-book entries that names are resolved against.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orv {

// The address book's list of all entries: "," then name "," address "," for every entry
// ("," alone when there are none). Empty until the address book fills it.
std::string& AllABEntries();

// The most entries an address list yields.
constexpr std::size_t kMaxAddressEntries = 32001;

// Splits a list of addresses at "," and ";" outside quotes and parentheses. Address-book
// names without "@" become '"name" <address>'. With onlyAddress each entry is reduced to
// the bare address. Empty entries are left out.
std::vector<std::string> GetMailAdresses(const std::string& orgAdresses, bool onlyAddress);

// The display names of an address list, joined by ", ".
std::string GetRealName(const std::string& rcpt);

}  // namespace orv
