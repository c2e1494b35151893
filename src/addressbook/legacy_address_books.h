// Address books of the older text format (".oab"): INI files with the sections "Address1",
// "Address2", ... holding "Name" and "Mail"; a deleted entry has the name "X-Deleted". They are
// converted into address folders once, at start-up.
#pragma once

#include <string>
#include <vector>

namespace orv::addressbook {

inline constexpr char kLegacyDeletedName[] = "X-Deleted";

// Converts the legacy file into the address folder of the same name (its file name without
// the extension): entry n becomes record n with Name and Mail set and every other field
// zero; the first section without a name ends the book; a deleted entry leaves its record
// unwritten. Texts that are not UTF-8 are read as Windows-1252.
void ConvertABFolder(const std::string& legacyPath);

// The ".oab" files of the data folder (the extension in any case), as full paths.
std::vector<std::string> LegacyAddressBooks();

// The start-up conversion: converts every legacy file in the order found, then deletes them
// all and rebuilds the list of all entries. Returns how many were converted.
int ConvertLegacyAddressBooks();

}  // namespace orv::addressbook
