// vCard files of any bytes imported into the address book.
#include <cstdint>
#include <string>

#include "addressbook/contacts_vcard.h"
#include "fuzz_contacts_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::CheckContactsImport(std::string(reinterpret_cast<const char*>(data), size),
                              orv::addressbook::ReadVCards, orv::addressbook::WriteVCards);
    return 0;
}
