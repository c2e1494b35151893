// Address lists: splitting, bare addresses, display names, address-book names. The first
// line of the input is taken as the address book's list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "message/mail_addresses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    orv::AllABEntries() = newline == std::string::npos ? "," : input.substr(0, newline);
    const std::string list = newline == std::string::npos ? input : input.substr(newline + 1);
    for (const bool onlyAddress : {false, true}) {
        const auto entries = orv::GetMailAdresses(list, onlyAddress);
        if (entries.size() > orv::kMaxAddressEntries) std::abort();
        for (const auto& entry : entries) {
            if (entry.empty()) std::abort();
        }
    }
    orv::GetRealName(list);
    return 0;
}
