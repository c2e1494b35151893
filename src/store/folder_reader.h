// Reads a whole folder in one pass over its index: every live message with the values a
// message list shows, and the counts the folder's header record caches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/save_mail.h"

namespace orv {

struct ListedMessage {
    int number = 0;
    SaveMail record;
    // Trimmed, with "[SMF]" answered from the source.
    std::string subject;
    std::string from;
    std::string to;
    std::string date;
    std::string rdate;
};

// What reading a folder learns besides its messages.
struct FolderCounts {
    int records = 0;  // message records read, deleted ones included
    // The index was there and was read to its end without damage.
    bool complete = false;
    // Records at the end of the index left out because they point past the end of the data
    // file (a save cut short).
    int dropped = 0;
    std::int32_t liveMessages = 0;
    std::int32_t unread = 0;
    std::int64_t liveBytes = 0;  // sum of Length over the live messages
    std::int64_t dataSize = 0;   // size of the data file, 0 when missing
    std::int64_t unused() const { return dataSize == 0 ? 0 : dataSize - liveBytes; }
};

struct FolderListing : FolderCounts {
    std::vector<ListedMessage> messages;  // live messages in index order
    std::int32_t live() const { return static_cast<std::int32_t>(messages.size()); }
};

// A live message as reading meets it: its record in the index and its list values, all valid
// only until the visitor returns.
struct ListedRow {
    int number = 0;
    RecordView record;
    std::string_view subject;  // trimmed, with "[SMF]" answered from the source, as below
    std::string_view from;
    std::string_view to;
    std::string_view date;
    std::string_view rdate;
};
using RowVisitor = std::function<void(const ListedRow& row)>;
// Which of the two address columns a reading fills in; the other stays empty.
enum class AddressColumns { From, To, Both };

// Called with the number of records read so far and the number the index holds.
using ReadProgress = std::function<void(int done, int total)>;

// Reads records 2, 3, ... to the end of the index. A folder without an index reads as empty.
// A damaged index (see folder_check.h) throws the folder's damage error (FolderDamageError)
// before anything is listed; records at the end that point past the data file are left out
// with a line in the error log. Throws ProgramError when a file cannot be read.
FolderListing ReadFolder(const std::string& base, const ReadProgress& progress = {});
// The same reading without keeping the messages: each live message goes to visit in index
// order. The records are checked as they are read, so a damaged index throws only after visit
// saw the messages before the damage: the caller keeps nothing of them then.
FolderCounts VisitFolder(const std::string& base, AddressColumns columns, const RowVisitor& visit,
                         const ReadProgress& progress = {});

// Removes base's data file when the folder holds no live message: only when the listing was
// read completely, nothing was left out, and, looked at again under the writers' lock, the
// index is unchanged and undamaged, every record carries the deleted flag as the program
// writes it and the records account for every byte of the data file. Anything less keeps the
// file. Returns whether it was removed.
bool RemoveDataFileWhenAllDeleted(const std::string& base, const FolderCounts& listing);

// Reads the folder and stores its true counts in the header record.
FolderListing RecountFolder(const std::string& base);

}  // namespace orv
