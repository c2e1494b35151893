// Whether a folder's index fits its data file. The index is damaged when its size is no whole
// number of records, its header record has the wrong shape, or a live message has a negative
// range, points outside the data file or shares bytes with another. One case is no damage:
// records at the end of the index that point past the end of the data file, in the order
// saving writes them, are what a save cut short can leave; readers leave them out and the
// next writer cuts them off the index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/save_mail.h"

namespace orv {

// A folder's index as read for a review: its bytes, or only its size when it is too large to
// be an index at all. The bytes are the file mapped into memory, read only: the folder lock
// keeps the program's writers away while it is read.
struct IndexFile {
    bool exists = false;
    std::int64_t size = 0;
    std::string_view bytes;               // empty when the file is too large
    std::shared_ptr<const void> mapping;  // keeps the bytes mapped
    // The number of whole message records.
    int records() const;
    SaveMail record(int number) const;  // 1 = the header record
    RecordView view(int number) const;  // the same without a copy, valid while bytes live
};

// Reads base's index. Throws ProgramError when it exists but cannot be read.
IndexFile LoadIndex(const std::string& base);

struct IndexReview {
    std::vector<std::string> damage;  // one text per problem, for example "message 5 points
                                      // outside the folder's data file"
    int records = 0;                  // whole message records in the index
    int kept = 0;                     // records before the dropped tail
    int dropped() const { return records - kept; }
};

// Compares the index with the size of the data file.
IndexReview ReviewIndex(const IndexFile& index, std::int64_t dataSize);
// The same without the ranges of the records before the dropped tail (RangeReview): its size,
// its header record and the tail.
IndexReview ReviewIndexShape(const IndexFile& index, std::int64_t dataSize);

// The ranges of live records, checked one record at a time so that a reader can check them
// while it reads the records: each must lie inside the data file and apart from the others.
class RangeReview {
  public:
    explicit RangeReview(std::int64_t dataSize) : dataSize_(dataSize) {}
    // Records in index order; deleted ones are passed over.
    void add(int number, RecordView record);
    // Appends the problems found to damage, overlaps last.
    void finish(std::vector<std::string>& damage);

  private:
    struct StoredRange {
        std::int64_t start;
        std::int64_t end;
        int number;
    };
    std::int64_t dataSize_;
    std::vector<StoredRange> ranges_;
    std::vector<std::string> damage_;
};

// The number of the first record of the tail that points past the end of the data file, or
// records + 2 when there is none. recordAt is asked for records from the last one backwards,
// only as far as the tail reaches (and one more).
int FirstDroppedRecord(int records, std::int64_t dataSize,
                       const std::function<SaveMail(int number)>& recordAt);

// "message 7 points past the end of the folder's data file (...) and is left out", or
// "messages 7 to 9 point ... and are left out".
std::string DroppedTailText(int first, int last);
// Writes that text for base's records first to last as a line of the error log, followed by
// the addition when there is one.
void LogDroppedTail(const std::string& base, int first, int last, const std::string& addition = {});

// One folder's findings: damage makes the folder unreadable until it is repaired; notes are
// harmless.
struct FolderCheck {
    std::vector<std::string> damage;
    std::vector<std::string> notes;
};

FolderCheck CheckFolder(const std::string& base);

// Keeps a copy of base's index as base + ".idx.damaged" (a number appended when that name is
// taken) and returns the copy's name.
std::string KeepIndexCopy(const std::string& base);

}  // namespace orv
