// Raw access to a folder's two files: the index (base + ".idx", fixed-size records) and the
// data file (base + ".001", message sources back to back). Every call opens and closes the
// file it needs; failures throw ProgramError and are left to the caller's error handling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/program_error.h"
#include "store/save_mail.h"

namespace orv {

// Full paths of a folder's files for its base name ("Inbox-Work").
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
// Writes whole records (a multiple of kRecordSize bytes) from record `number` on.
void WriteRecordBytes(const std::string& indexPath, int number, std::string_view bytes);
// The record number after the last complete record of the index.
int NextRecordNumber(const std::string& indexPath);

// Creates base + ".idx" with a fresh header record unless it exists already.
void EnsureIndex(const std::string& base);

// Cuts the file to its first `size` bytes and flushes it to disk.
void TruncateFile(const std::string& path, std::int64_t size);
// Flushes a file, or a folder's entries, to disk.
void FlushToDisk(const std::string& path);

// Whether a write waits until its bytes are on the disk.
enum class Flush { Now, Later };
// Appends bytes to the data file (created when missing) and returns the offset they start at.
// With Flush::Now they are on the disk before it returns, so a record written afterwards
// never points at bytes that are not there; with Flush::Later the caller flushes the file
// (FlushToDisk) before it writes such a record. A write that fails leaves the file as it was.
std::int64_t AppendData(const std::string& dataPath, const std::string& bytes,
                        Flush flush = Flush::Now);
// The error for a folder whose index does not fit its data file: it names the folder and the
// problem ("message 5 points outside the folder's data file") and the command that rebuilds
// the index.
constexpr long kFolderDamaged = 63;
ProgramError FolderDamageError(const std::string& base, const std::string& problem);

// The source of message `number` of the folder: bytes Start .. Start + Length - 1 of its data
// file; a Length of 0 is an empty source. A range outside the data file (or a missing data
// file) throws the damage error naming the message; the range is checked against the size of
// the opened file before anything is allocated.
std::string ReadMessageSource(const std::string& base, int number, const SaveMail& record);
// The same check for callers that know no message number; the error names only the folder.
std::string ReadData(const std::string& dataPath, std::int64_t start, std::int64_t length);

}  // namespace orv
