#include "store/folder_reader.h"

#include <algorithm>
#include <cstdio>

#include "core/helpers.h"
#include "core/program_error.h"
#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/folder_props.h"
#include "store/message_props.h"

namespace orv {

namespace {

// A list value of a record: the trimmed field, or the header from the source for "[SMF]".
std::string_view ShownValue(RecordView record, TextField f, const char* header,
                            const std::string& base, std::string& scratch) {
    const std::string_view value = record.trimmedText(f, scratch);
    if (value != kSmfMarker) return value;
    scratch = GetMailHeaderFromFile(record.start(), record.length(), base, header);
    return scratch;
}

// The row of a live record; the texts that are not in the record as they are shown are made
// in the scratch strings.
ListedRow RowOf(int number, RecordView record, const std::string& base, AddressColumns columns,
                std::string (&scratch)[5]) {
    ListedRow row{number,
                  record,
                  ShownValue(record, field::Subject, "Subject", base, scratch[0]),
                  {},
                  {},
                  ShownValue(record, field::Date, "Date", base, scratch[3]),
                  record.trimmedText(field::RDate, scratch[4])};
    if (columns != AddressColumns::To)
        row.from = ShownValue(record, field::From, "From", base, scratch[1]);
    if (columns != AddressColumns::From)
        row.to = ShownValue(record, field::To, "To", base, scratch[2]);
    return row;
}

ListedMessage Listed(const ListedRow& row) {
    return {
        row.number,          SaveMail(row.record),  std::string(row.subject), std::string(row.from),
        std::string(row.to), std::string(row.date), std::string(row.rdate)};
}

// Every record is deleted (with the flag as the program writes it, not any stray non-zero
// value) and the records together reach the end of the data file, so no byte of it belongs to
// a message the index does not know.
bool OnlyDeletedMessagesFill(const IndexFile& index, std::int64_t dataSize) {
    if (dataSize == 0) return false;
    std::int64_t end = 0;
    for (int number = kFirstMessageNumber; number <= index.records() + 1; ++number) {
        const SaveMail record = index.record(number);
        const std::int64_t recordEnd = std::int64_t{record.start()} + record.length();
        if (record.flagBits(field::Deleted) != -1 || record.start() < 0 || record.length() < 0 ||
            recordEnd > dataSize)
            return false;
        end = std::max(end, recordEnd);
    }
    return end == dataSize;
}

}  // namespace

FolderCounts VisitFolder(const std::string& base, AddressColumns columns, const RowVisitor& visit,
                         const ReadProgress& progress) {
    FolderLock lock(FolderLock::Mode::Shared);
    FolderCounts counts;
    const IndexFile index = LoadIndex(base);
    if (!index.exists) return counts;
    counts.dataSize = FileSizeOrZero(DataFilePath(base));
    IndexReview review = ReviewIndexShape(index, counts.dataSize);
    if (!review.damage.empty()) throw FolderDamageError(base, review.damage.front());

    // The ranges are checked in the same pass that lists the records, so each record is
    // read from memory once.
    RangeReview ranges(counts.dataSize);
    std::string scratch[5];
    for (int number = kFirstMessageNumber; number < kFirstMessageNumber + review.kept; ++number) {
        const RecordView record = index.view(number);
        ranges.add(number, record);
        ++counts.records;
        if (progress) progress(counts.records, review.kept);
        if (record.deleted()) continue;
        visit(RowOf(number, record, base, columns, scratch));
        ++counts.liveMessages;
        if (!record.read()) ++counts.unread;
        counts.liveBytes += record.length();
    }
    ranges.finish(review.damage);
    if (!review.damage.empty()) throw FolderDamageError(base, review.damage.front());
    if (review.dropped() > 0)
        LogDroppedTail(base, review.kept + kFirstMessageNumber,
                       review.records + kFirstMessageNumber - 1);
    counts.dropped = review.dropped();
    counts.complete = true;
    return counts;
}

FolderListing ReadFolder(const std::string& base, const ReadProgress& progress) {
    FolderListing listing;
    const FolderCounts counts = VisitFolder(
        base, AddressColumns::Both,
        [&](const ListedRow& row) { listing.messages.push_back(Listed(row)); }, progress);
    static_cast<FolderCounts&>(listing) = counts;
    return listing;
}

bool RemoveDataFileWhenAllDeleted(const std::string& base, const FolderCounts& listing) {
    if (!listing.complete || listing.dropped > 0 || listing.liveMessages != 0 ||
        listing.records == 0)
        return false;
    FolderLock lock;
    // Another process may have saved into the folder since it was read.
    const IndexFile index = LoadIndex(base);
    const std::string dataPath = DataFilePath(base);
    const std::int64_t dataSize = FileSizeOrZero(dataPath);
    const IndexReview review = ReviewIndex(index, dataSize);
    if (!review.damage.empty() || review.dropped() > 0 || review.records != listing.records ||
        !OnlyDeletedMessagesFill(index, dataSize))
        return false;
    if (std::remove(dataPath.c_str()) != 0) ThrowLastError(dataPath);
    return true;
}

FolderListing RecountFolder(const std::string& base) {
    FolderLock lock;
    FolderListing listing = ReadFolder(base);
    unguarded::SetFolderProp(base, "NoRealMail", listing.live());
    unguarded::SetFolderProp(base, "Unused", static_cast<std::int32_t>(listing.unused()));
    unguarded::SetFolderProp(base, "Unread", listing.unread);
    return listing;
}

}  // namespace orv
