/*
 * Checks a folder's index file against its data file without changing either. LoadIndex maps the
 * index read-only under a shared folder lock. ReviewIndexShape checks the index's size and header
 * and finds a tail of records whose bytes never reached the data file; ReviewIndex then checks the
 * kept records for negative, outside or overlapping byte ranges. CheckFolder turns this into
 * damage plus a note for a dropped tail, and KeepIndexCopy saves the index under a fresh name.
 */
#include "store/folder_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/date_values.h"
#include "core/error_convention.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

// Record 1 is the header, so an index holds at most this many bytes.
constexpr std::int64_t kLargestIndex = static_cast<std::int64_t>(kLastMessageNumber) * kRecordSize;

// Characters accepted in the header's Unused field: blanks, NULs, "-" and digits.
bool IsUnusedCharacter(char c) {
    return c == ' ' || c == '\0' || c == '-' || (c >= '0' && c <= '9');
}

void ReviewHeader(const SaveMail& header, std::vector<std::string>& damage) {
    const std::string prefix = "the header record is damaged: ";
    if (header.number(field::Unread) < 0) damage.push_back(prefix + "Unread is negative");
    if (header.number(field::NoRealMail) < 0) damage.push_back(prefix + "NoRealMail is negative");
    const std::int16_t expanded = header.flagBits(field::Expanded);
    // Only 0 and -1 are accepted as flag values.
    if (expanded != 0 && expanded != -1)
        damage.push_back(prefix + "Expanded is neither true nor false");
    const std::string unused = header.text(field::Unused);
    if (!std::all_of(unused.begin(), unused.end(), IsUnusedCharacter))
        damage.push_back(prefix + "Unused is no number");
}

std::int64_t EndOf(RecordView record) {
    // Widened to 64 bits before the add, so that start plus length is not computed in the record's
    // own field type.
    return static_cast<std::int64_t>(record.start()) + record.length();
}

bool HasNegativeRange(RecordView record) {
    return record.start() < 0 || record.length() < 0;
}

bool IsWrittenFlag(RecordView record, std::size_t offset) {
    const std::int16_t bits = record.flagBits(offset);
    return bits == 0 || bits == -1;
}

// A live record as saving writes it, pointing past the end of the data file with a range that
// is otherwise sound: the shape a record has whose bytes never reached the disk.
bool PointsPastEnd(RecordView record, std::int64_t dataSize) {
    return record.flagBits(field::Deleted) == 0 && IsWrittenFlag(record, field::Read) &&
           IsWrittenFlag(record, field::Attachment) && !HasNegativeRange(record) &&
           EndOf(record) > dataSize;
}

}  // namespace

int IndexFile::records() const {
    // A trailing partial record is not counted, and record 1 is the header: 3 whole records give
    // 2, and 0 or 1 give 0.
    const auto whole = static_cast<int>(bytes.size() / kRecordSize);
    return std::max(whole - 1, 0);
}

SaveMail IndexFile::record(int number) const {
    return SaveMail(view(number));
}

RecordView IndexFile::view(int number) const {
    // Record numbers count from 1, and number is not checked against bytes here.
    return RecordView(bytes.data() + static_cast<std::size_t>(number - 1) * kRecordSize);
}

IndexFile LoadIndex(const std::string& base) {
    FolderLock lock(FolderLock::Mode::Shared);
    const std::string path = IndexPath(base);
    IndexFile index;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing index is no error: exists stays false and the caller decides whether that is
        // damage.
        if (errno == ENOENT) return index;
        ThrowLastError(path);
    }
    // The descriptor is closed when the function returns, also on the throws below; the mapping
    // stays valid after the close.
    const std::shared_ptr<void> closer(nullptr, [fd](void*) { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowLastError(path);
    index.exists = true;
    index.size = st.st_size;
    // An empty index, or one larger than a folder can hold, is not mapped: bytes stays empty and
    // size alone lets the review report it.
    if (index.size > kLargestIndex || index.size == 0) return index;
    const auto length = static_cast<std::size_t>(index.size);
    void* bytes = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (bytes == MAP_FAILED) ThrowLastError(path);
    // The mapping is unmapped, over its full length, when the last IndexFile copy sharing it goes.
    index.mapping.reset(bytes, [length](const void* p) { ::munmap(const_cast<void*>(p), length); });
    index.bytes = std::string_view(static_cast<const char*>(bytes), length);
    return index;
}

void RangeReview::add(int number, RecordView record) {
    // Deleted records own no bytes, so they are not range-checked.
    if (record.deleted()) return;
    const std::string message = "message " + std::to_string(number);
    if (HasNegativeRange(record)) {
        damage_.push_back(message + " has a negative start or length");
    } else if (EndOf(record) > dataSize_) {
        damage_.push_back(message + " points outside the folder's data file");
    } else {
        // Only ranges inside the data file go on to the overlap check, so each bad record is
        // reported once, under its own fault.
        ranges_.push_back({record.start(), EndOf(record), number});
    }
}

// Live messages that share bytes of the data file, each pair once.
void RangeReview::finish(std::vector<std::string>& damage) {
    damage.insert(damage.end(), damage_.begin(), damage_.end());
    const auto byStart = [](const StoredRange& a, const StoredRange& b) {
        return a.start < b.start;
    };
    // Saving appends, so the ranges mostly come in order already.
    if (!std::is_sorted(ranges_.begin(), ranges_.end(), byStart))
        std::stable_sort(ranges_.begin(), ranges_.end(), byStart);
    const StoredRange* furthest = nullptr;
    for (const StoredRange& range : ranges_) {
        if (range.end == range.start) continue;
        // furthest is the range that reaches furthest so far, and each range is compared with it
        // alone: with 1 at [0,100), 2 at [50,60) and 3 at [80,120), pairs 1 and 2 and 1 and 3 are
        // reported.
        if (furthest && range.start < furthest->end) {
            const auto [low, high] = std::minmax(furthest->number, range.number);
            damage.push_back("messages " + std::to_string(low) + " and " + std::to_string(high) +
                             " overlap in the folder's data file");
        }
        if (!furthest || range.end > furthest->end) furthest = &range;
    }
}

IndexReview ReviewIndex(const IndexFile& index, std::int64_t dataSize) {
    IndexReview review = ReviewIndexShape(index, dataSize);
    RangeReview ranges(dataSize);
    // Only the kept records are range-checked; CheckFolder reports the dropped tail as a note, not
    // as damage.
    for (int number = kFirstMessageNumber; number < kFirstMessageNumber + review.kept; ++number)
        ranges.add(number, index.view(number));
    ranges.finish(review.damage);
    return review;
}

IndexReview ReviewIndexShape(const IndexFile& index, std::int64_t dataSize) {
    IndexReview review;
    if (!index.exists) return review;
    if (index.size > kLargestIndex) {
        review.damage.push_back("the index is " + std::to_string(index.size) +
                                " bytes long, more than a folder's records can fill");
        return review;
    }
    // A size that is no whole number of records is damage, but the whole records are still
    // reviewed.
    if (index.size % static_cast<std::int64_t>(kRecordSize) != 0)
        review.damage.push_back("the index is " + std::to_string(index.size) +
                                " bytes long, which is no whole number of records");
    review.records = index.records();
    if (index.size >= static_cast<std::int64_t>(kRecordSize))
        ReviewHeader(index.record(1), review.damage);
    const int firstDropped = FirstDroppedRecord(review.records, dataSize,
                                                [&](int number) { return index.record(number); });
    // kept counts the message records from kFirstMessageNumber up to the first dropped one.
    review.kept = firstDropped - kFirstMessageNumber;
    return review;
}

int FirstDroppedRecord(int records, std::int64_t dataSize,
                       const std::function<SaveMail(int number)>& recordAt) {
    // Message records run up to records + 1 because record 1 is the header; none, one past that,
    // means nothing is dropped.
    const int last = records + 1;
    const int none = last + 1;
    // Saving appends sources one after another, so each record of the tail starts where the
    // one before it ends, or later.
    int first = none;
    std::int64_t nextStart = 0;
    // Walking back from the last record, the tail grows while each record points past the data
    // file's end and ends no later than the start of the record after it; the first record that
    // fails ends the walk.
    for (int number = last; number >= kFirstMessageNumber; --number) {
        const SaveMail record = recordAt(number);
        if (!PointsPastEnd(record.view(), dataSize) ||
            (first != none && EndOf(record.view()) > nextStart))
            break;
        first = number;
        nextStart = record.start();
    }
    // A tail whose first record starts beyond the data file's end is not dropped.
    if (first == none || nextStart > dataSize) return none;
    if (first > kFirstMessageNumber) {
        const SaveMail before = recordAt(first - 1);
        // The record before the tail must end no later than the tail's first start, or the whole
        // tail is kept.
        if (!HasNegativeRange(before.view()) && EndOf(before.view()) > nextStart) return none;
    }
    // Example: with a data file of 1000 bytes, record 5 at [900,1200) and record 6 at [1200,1400)
    // form the tail, and record 4 ending at 900 lets 5 be returned.
    return first;
}

std::string DroppedTailText(int first, int last) {
    if (first == last)
        return "message " + std::to_string(first) +
               " points past the end of the folder's data file (a save cut short) and is left "
               "out";
    return "messages " + std::to_string(first) + " to " + std::to_string(last) +
           " point past the end of the folder's data file (a save cut short) and are left out";
}

// One automatic log line: the date, the time, the folder's base, the dropped-tail text and then
// addition.
void LogDroppedTail(const std::string& base, int first, int last, const std::string& addition) {
    const DateValue now = Now();
    AppendAutomaticLog(ShortDate(now) + " " + LongTime(now) + "  Folder " + base + ": " +
                       DroppedTailText(first, last) + addition + ".");
}

FolderCheck CheckFolder(const std::string& base) {
    FolderLock lock(FolderLock::Mode::Shared);
    FolderCheck check;
    const IndexFile index = LoadIndex(base);
    const std::int64_t dataSize = FileSizeOrZero(DataFilePath(base));
    // Without an index, a non-empty data file is the only damage that can be reported.
    if (!index.exists) {
        if (dataSize > 0)
            check.damage.push_back("the index is missing while the data file holds " +
                                   std::to_string(dataSize) + " bytes");
        return check;
    }
    const IndexReview review = ReviewIndex(index, dataSize);
    check.damage = review.damage;
    // The dropped tail is reported as a note, named by its first and last message numbers.
    if (review.dropped() > 0)
        check.notes.push_back(DroppedTailText(review.kept + kFirstMessageNumber,
                                              review.records + kFirstMessageNumber - 1));
    return check;
}

std::string KeepIndexCopy(const std::string& base) {
    FolderLock lock;
    const std::string kept = base + ".idx.damaged";
    std::string name = kept;
    // An existing copy is never overwritten: "base.idx.damaged", then "base.idx.damaged2",
    // "base.idx.damaged3" and so on until a name is free.
    for (int n = 2; FileExists(DataPath(name)); ++n) name = kept + std::to_string(n);
    std::error_code ec;
    std::filesystem::copy_file(IndexPath(base), DataPath(name), ec);
    if (ec) throw ErrorFromSystemError(ec, DataPath(name));
    // Both the copy and the folder holding it go to FlushToDisk before the name is returned, the
    // folder so that the new entry is included.
    FlushToDisk(DataPath(name));
    FlushToDisk(DataFolder());
    return name;
}

}  // namespace orv
