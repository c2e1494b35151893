// Moving contacts in and out of the address book as vCard or CSV files: the format by the
// file's name (".vcf"/".vcard", ".csv") or, failing that, by its content.
#pragma once

#include <string>
#include <vector>

#include "addressbook/ab_entry.h"

namespace orv::addressbook {

enum class ContactsFormat { VCard, Csv };

// The format named by the file's extension; otherwise vCard when the text holds a
// "BEGIN:VCARD" line, else CSV.
ContactsFormat FormatOfContactsFile(const std::string& path, const std::string& text);

struct ContactsImport {
    int added = 0;
    std::string error;  // "" when the file could be read
};
// Reads the contacts of the file and adds those with a name or an address to the folder
// (created when missing), with one rebuild of the list of all entries.
ContactsImport ImportContactsFile(const std::string& path, const std::string& folder);

// The live entries of the folders (all folders when the list is empty) in the format.
std::string ContactsText(const std::vector<std::string>& folders, ContactsFormat format);

}  // namespace orv::addressbook
