// Contacts as vCard (.vcf): reading versions 2.1, 3.0 and 4.0 (folded lines, grouped
// properties such as "item1.EMAIL", quoted-printable values with their CHARSET, several
// contacts per file) and writing version 3.0 in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "addressbook/ab_entry.h"

namespace orv::addressbook {

// The contacts of a vCard file, mapped to entries: FN (else N) is the name; the preferred
// EMAIL, else the first, the address; ADR (else LABEL) the postal address, its parts on
// lines of their own; a TEL of type CELL the mobile number, another TEL (not FAX or PAGER)
// the phone; NOTE the comments. Values without CHARSET that are not UTF-8 are read as
// Windows-1252.
std::vector<ABEntry> ReadVCards(const std::string& text);

// One vCard 3.0 per entry: FN, N, EMAIL, TEL (VOICE and CELL), ADR and NOTE, in UTF-8 with
// CR LF line ends and lines folded at 75 bytes.
std::string WriteVCards(const std::vector<ABEntry>& entries);

}  // namespace orv::addressbook
