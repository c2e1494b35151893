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

ListedMessage Listed(int number, const SaveMail& record, const std::string& base) {
    ListedMessage m;
    m.number = number;
    m.record = record;
    m.subject = GetDFValue("Subject", record, base);
    m.from = GetDFValue("From", record, base);
    m.to = GetDFValue("To", record, base);
    m.date = GetDFValue("Date", record, base);
    m.rdate = Trim(record.text(field::RDate));
    return m;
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

FolderListing ReadFolder(const std::string& base, const ReadProgress& progress) {
    FolderLock lock(FolderLock::Mode::Shared);
    FolderListing listing;
    const IndexFile index = LoadIndex(base);
    if (!index.exists) return listing;
    listing.dataSize = FileSizeOrZero(DataFilePath(base));
    const IndexReview review = ReviewIndex(index, listing.dataSize);
    if (!review.damage.empty()) throw FolderDamageError(base, review.damage.front());
    if (review.dropped() > 0)
        LogDroppedTail(base, review.kept + kFirstMessageNumber,
                       review.records + kFirstMessageNumber - 1);

    for (int number = kFirstMessageNumber; number < kFirstMessageNumber + review.kept; ++number) {
        const SaveMail record = index.record(number);
        ++listing.records;
        if (progress) progress(listing.records, review.kept);
        if (record.deleted()) continue;
        listing.messages.push_back(Listed(number, record, base));
        if (!record.read()) ++listing.unread;
        listing.liveBytes += record.length();
    }
    listing.dropped = review.dropped();
    listing.complete = true;
    return listing;
}

bool RemoveDataFileWhenAllDeleted(const std::string& base, const FolderListing& listing) {
    if (!listing.complete || listing.dropped > 0 || !listing.messages.empty() ||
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
