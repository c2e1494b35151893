// What the address book does with entries beyond storing them: the recipient text handed to
// a compose window, the search through an entry's fields, and reading a plain address file
// (one address per line, the separator and columns guessed).
#pragma once

#include <string>
#include <vector>

#include "addressbook/ab_entry.h"

namespace orv::addressbook {

// '"' + name + '" <' + mail + '>'.
std::string RecipientOf(const ABEntry& entry);
// The recipients joined by "; ".
std::string JoinRecipients(const std::vector<std::string>& recipients);
// An address box's text with the recipients appended, after "; " when it is not empty.
std::string AppendRecipients(const std::string& boxText,
                             const std::vector<std::string>& recipients);

// Whether any field of the entry contains the text, compared without case.
bool EntryContains(const ABEntry& entry, const std::string& text);

// The entries of a plain address file: lines without "@" are dropped; the separator is ",",
// ";" or TAB by which occurs in most lines; the address column is the first of columns 1 to
// 10 with "@" in most lines, the name column 2 when the address is in column 1, else 1. A
// line with a single field keeps the previous line's name. Enclosing quotes are removed.
std::vector<ABEntry> ReadAddressFile(const std::string& text);

}  // namespace orv::addressbook
