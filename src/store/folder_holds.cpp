/*
 * Scans every record of the folder, deleted ones too, under a shared lock, and reads a source to
 * check its digest only when the record's length matches.
 */
#include "store/folder_holds.h"

#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv {

bool FolderHolds(const MessagePlace& place) {
    FolderLock lock(FolderLock::Mode::Shared);
    const IndexFile index = LoadIndex(place.folder);
    const std::string dataPath = DataFilePath(place.folder);
    for (int number = kFirstMessageNumber; number < kFirstMessageNumber + index.records();
         ++number) {
        const SaveMail record = index.record(number);
        // The length test skips reading sources that cannot match.
        if (record.length() != place.length) continue;
        try {
            if (HasDigest(ReadData(dataPath, record.start(), record.length()), place.digest))
                return true;
        } catch (const ProgramError&) {
            // A record pointing outside the data file holds no message.
        }
    }
    return false;
}

}  // namespace orv
