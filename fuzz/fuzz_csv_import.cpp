// CSV files of any bytes imported into the address book; a file refused with a reason holds no
// contacts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "addressbook/contacts_csv.h"
#include "fuzz_contacts_import.h"

namespace {

std::vector<orv::addressbook::ABEntry> ReadCsv(const std::string& text) {
    orv::addressbook::CsvContacts contacts = orv::addressbook::ReadContactsCsv(text);
    if (!contacts.error.empty() && !contacts.entries.empty()) std::abort();
    return std::move(contacts.entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::CheckContactsImport(std::string(reinterpret_cast<const char*>(data), size), ReadCsv,
                              orv::addressbook::WriteContactsCsv);
    return 0;
}
