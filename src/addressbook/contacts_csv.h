// Contacts as CSV (RFC 4180): a header row naming the columns, then one contact per row;
// fields with commas, double quotes or line breaks are quoted, quotes doubled.
#pragma once

#include <string>
#include <vector>

#include "addressbook/ab_entry.h"

namespace orv::addressbook {

// The header row the program writes.
inline const std::string kCsvHeader = "Name,E-Mail,Address,Phone,Mobile,Comments";

// Header row and one row per entry, CR LF line ends, UTF-8.
std::string WriteContactsCsv(const std::vector<ABEntry>& entries);

struct CsvContacts {
    std::vector<ABEntry> entries;
    // Why the file could not be read ("" when it could).
    std::string error;
};
// The rows of a CSV file whose header row names its columns (without regard to case, blanks
// and hyphens: "Name", "E-Mail", "Address", "Phone", "Mobile", "Comments", and the usual
// other names such as "Email Address" or "Notes"); unknown columns are ignored. A header row
// without "," but with ";" or TAB separates by that. A file that starts with a UTF-16
// byte-order mark is read as UTF-16, one that is not UTF-8 as Windows-1252.
CsvContacts ReadContactsCsv(const std::string& text);

}  // namespace orv::addressbook
