// Adding a message to a folder: its source goes to the end of the data file and its record
// after the last complete record of the index. The source is appended and flushed first, so
// an interruption between the two steps leaves unused bytes, never a record without bytes.
#pragma once

#include <string>
#include <vector>

#include "store/folder_files.h"
#include "store/save_mail.h"

namespace orv {

// Appends the source to base's data file and returns its start offset. Throws error 6 (the
// folder is full, moving messages out makes room) without writing when the folder has no free
// message number or the data file would outgrow the index's 32-bit offsets.
std::int64_t AppendSource(const std::string& base, const std::string& source,
                          Flush flush = Flush::Now);

// Writes the record after the last complete record of base's index (an incomplete trailing
// record is overwritten) and returns its message number.
int AppendRecord(const std::string& base, const SaveMail& record);

// Writes the records one after another in one write, as AppendRecord would write each, and
// returns the message number of the first. Throws error 6 without writing when they do not
// all fit.
int AppendRecords(const std::string& base, const std::vector<SaveMail>& records);

// Both steps for a complete record: Start and Length are filled in. Returns the number.
int AppendMessage(const std::string& base, SaveMail record, const std::string& source);

}  // namespace orv
