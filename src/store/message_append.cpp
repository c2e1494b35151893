#include "store/message_append.h"

#include <cstdint>
#include <limits>

#include "core/program_error.h"
#include "store/folder_files.h"

namespace orv {

namespace {

constexpr long kOverflow = 6;

[[noreturn]] void ThrowOverflow() {
    throw ProgramError(kOverflow, "Overflow");
}

}  // namespace

std::int64_t AppendSource(const std::string& base, const std::string& source) {
    if (NextRecordNumber(IndexPath(base)) > kLastMessageNumber) ThrowOverflow();
    const std::string dataPath = DataFilePath(base);
    const std::int64_t end = FileSizeOrZero(dataPath) + static_cast<std::int64_t>(source.size());
    if (end > std::numeric_limits<std::int32_t>::max()) ThrowOverflow();
    return AppendData(dataPath, source);
}

int AppendRecord(const std::string& base, const SaveMail& record) {
    const std::string indexPath = IndexPath(base);
    int number = NextRecordNumber(indexPath);
    if (number < kFirstMessageNumber) {
        // An index without its header record (cut short while being created) gets a fresh
        // one, so the message never takes the header's place.
        WriteRecord(indexPath, 1, NewFolderHeader());
        number = kFirstMessageNumber;
    }
    if (number > kLastMessageNumber) ThrowOverflow();
    WriteRecord(indexPath, number, record);
    return number;
}

int AppendMessage(const std::string& base, SaveMail record, const std::string& source) {
    EnsureIndex(base);
    record.setNumber(field::Start, static_cast<std::int32_t>(AppendSource(base, source)));
    record.setNumber(field::Length, static_cast<std::int32_t>(source.size()));
    return AppendRecord(base, record);
}

}  // namespace orv
