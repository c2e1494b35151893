// Raw access to a folder's two files: the index (base + ".idx", fixed-size records) and the
// data file (base + ".001", message sources back to back). Every call opens and closes the
// file it needs; failures throw ProgramError and are left to the caller's error handling.
#pragma once

#include <cstdint>
#include <string>

#include "store/save_mail.h"

namespace orv {

// Full paths of a folder's files for its Windows-1252 base name ("Inbox-Work").
std::string IndexPath(const std::string& base);
std::string DataFilePath(const std::string& base);

bool FileExists(const std::string& path);
// Size in bytes, 0 when the file does not exist.
std::int64_t FileSizeOrZero(const std::string& path);

// Reads record `number` (1 = header record). False when the file is missing or the record
// is not complete.
bool ReadRecord(const std::string& indexPath, int number, SaveMail& record);
// Writes record `number` in place, growing the file when needed.
void WriteRecord(const std::string& indexPath, int number, const SaveMail& record);
// The record number after the last complete record of the index.
int NextRecordNumber(const std::string& indexPath);

// Creates base + ".idx" with a fresh header record unless it exists already.
void EnsureIndex(const std::string& base);

// Appends bytes to the data file (created when missing) and flushes them to disk before
// returning, so a record written afterwards never points at bytes that are not there.
// Returns the offset the bytes start at.
std::int64_t AppendData(const std::string& dataPath, const std::string& bytes);
// Bytes start .. start + length - 1 of the data file; fewer (or none) past its end.
std::string ReadData(const std::string& dataPath, std::int64_t start, std::int64_t length);

}  // namespace orv
