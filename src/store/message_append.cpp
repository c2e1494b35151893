#include "store/message_append.h"

#include <cstdint>
#include <limits>

#include "core/program_error.h"
#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

constexpr long kOverflow = 6;

// Error 6 as before, so callers that tell it apart still do, but with a text that says what
// the person can do about it.
[[noreturn]] void ThrowOverflow(const std::string& base) {
    throw ProgramError(kOverflow, "The folder " + base +
                                      " is full (2 GB or 32,000 messages); moving messages "
                                      "out of it makes room");
}

// Records at the end of the index that point past the end of the data file (a save cut short)
// would come to point at the bytes appended now, so they are cut off the index first. The
// index as it was is kept beside it, and the error log says so.
void CutDroppedTail(const std::string& base) {
    const std::string indexPath = IndexPath(base);
    const int records = NextRecordNumber(indexPath) - kFirstMessageNumber;
    if (records <= 0) return;
    const int first =
        FirstDroppedRecord(records, FileSizeOrZero(DataFilePath(base)), [&](int number) {
            SaveMail record;
            ReadRecord(indexPath, number, record);
            return record;
        });
    const int last = records + 1;
    if (first > last) return;
    const std::string kept = KeepIndexCopy(base);
    TruncateFile(indexPath, static_cast<std::int64_t>(first - 1) * kRecordSize);
    LogDroppedTail(base, first, last, "; cut off the index, which is kept as it was in " + kept);
}

}  // namespace

std::int64_t AppendSource(const std::string& base, const std::string& source, Flush flush) {
    FolderLock lock;
    CutDroppedTail(base);
    if (NextRecordNumber(IndexPath(base)) > kLastMessageNumber) ThrowOverflow(base);
    const std::string dataPath = DataFilePath(base);
    const std::int64_t end = FileSizeOrZero(dataPath) + static_cast<std::int64_t>(source.size());
    if (end > std::numeric_limits<std::int32_t>::max()) ThrowOverflow(base);
    return AppendData(dataPath, source, flush);
}

int AppendRecord(const std::string& base, const SaveMail& record) {
    return AppendRecords(base, {record});
}

int AppendRecords(const std::string& base, const std::vector<SaveMail>& records) {
    FolderLock lock;
    const std::string indexPath = IndexPath(base);
    int number = NextRecordNumber(indexPath);
    if (number < kFirstMessageNumber) {
        // An index without its header record (cut short while being created) gets a fresh
        // one, so the message never takes the header's place.
        WriteRecord(indexPath, 1, NewFolderHeader());
        number = kFirstMessageNumber;
    }
    const auto count = static_cast<int>(records.size());
    if (count == 0) return number;
    if (number + count - 1 > kLastMessageNumber) ThrowOverflow(base);
    std::string bytes;
    bytes.reserve(records.size() * kRecordSize);
    for (const SaveMail& record : records) bytes.append(record.bytes().data(), kRecordSize);
    WriteRecordBytes(indexPath, number, bytes);
    return number;
}

int AppendMessage(const std::string& base, SaveMail record, const std::string& source) {
    FolderLock lock;
    EnsureIndex(base);
    record.setNumber(field::Start, static_cast<std::int32_t>(AppendSource(base, source)));
    record.setNumber(field::Length, static_cast<std::int32_t>(source.size()));
    return AppendRecord(base, record);
}

}  // namespace orv
