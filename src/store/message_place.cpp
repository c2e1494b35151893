#include "store/message_place.h"

#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

// FNV-1a: a digest that stays the same across builds and machines, as the file that keeps
// it outlives the program that wrote it.
std::uint64_t DigestOf(const std::string& bytes) {
    std::uint64_t digest = 14695981039346656037ULL;
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ULL;
    }
    return digest;
}

}  // namespace

MessagePlace PlaceOf(const std::string& folder, const std::string& source) {
    return {folder, static_cast<std::int64_t>(source.size()), DigestOf(source)};
}

bool FolderHolds(const MessagePlace& place) {
    FolderLock lock(FolderLock::Mode::Shared);
    const IndexFile index = LoadIndex(place.folder);
    const std::string dataPath = DataFilePath(place.folder);
    for (int number = kFirstMessageNumber; number < kFirstMessageNumber + index.records();
         ++number) {
        const SaveMail record = index.record(number);
        if (record.length() != place.length) continue;
        try {
            if (DigestOf(ReadData(dataPath, record.start(), record.length())) == place.digest)
                return true;
        } catch (const ProgramError&) {
            // A record pointing outside the data file holds no message.
        }
    }
    return false;
}

}  // namespace orv
