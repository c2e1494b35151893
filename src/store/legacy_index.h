// Folder indexes of the legacy format: INI-style text files beside the data file, one section
// "Message" + n per message (n from 1), spread over base.ind, base.ind1, base.ind2, ... for
// large folders, read with the private-profile rules (a value holds at most 499 characters).
// The data file is the same as today's, so conversion only writes index records.
#pragma once

#include <string>
#include <vector>

namespace orv {

// The path of part `part` of base's legacy index: ".ind" for 0, ".ind1", ".ind2", ... after.
std::string LegacyIndexPath(const std::string& base, int part);

// The legacy index file holding message `mailnumber` of the folder `path` (a base name): the
// first file whose section for the message has a "MID", a "Start" or a "Length", else the
// first file that does not exist.
std::string GetFileByMessage(int mailnumber, const std::string& path);

// Appends a record to folder's index (created when missing) for every live message of its
// legacy index, from message 1 up to the first one without "MID", "From" and "Date". The
// legacy files stay. Returns the number of records appended; throws ProgramError when a file
// cannot be written, and "Overflow" when the index has no free message number left.
int ConvertFolder(const std::string& folder);

// The folders that have a legacy index and no index of today's format, by base name.
std::vector<std::string> LegacyFolders();

}  // namespace orv
