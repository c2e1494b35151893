// Finding the account a message belongs to.
#pragma once

#include <string>

namespace orv {

// The key (k0000, ...) of the first account whose mail address occurs in address (the part
// in angle brackets when there is one); else the standard account; "" without accounts.
std::string GetAccountByAddress(const std::string& address);

}  // namespace orv
