// Reads a whole folder in one pass over its index: every live message with the values a
// message list shows, and the counts the folder's header record caches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

struct FolderListing {
    std::vector<ListedMessage> messages;  // live messages in index order
    int records = 0;                      // message records read, deleted ones included
    std::int32_t unread = 0;
    std::int64_t liveBytes = 0;  // sum of Length over the live messages
    std::int64_t dataSize = 0;   // size of the data file, 0 when missing
    std::int32_t live() const { return static_cast<std::int32_t>(messages.size()); }
    std::int64_t unused() const { return dataSize == 0 ? 0 : dataSize - liveBytes; }
};

// Called with the number of records read so far and the number the index holds.
using ReadProgress = std::function<void(int done, int total)>;

// Reads records 2, 3, ... until no complete record follows. A folder without an index reads
// as empty. Throws ProgramError when a file cannot be read.
FolderListing ReadFolder(const std::string& base, const ReadProgress& progress = {});

// Reads the folder and stores its true counts in the header record.
FolderListing RecountFolder(const std::string& base);

// Whether lists of this folder show recipients instead of senders (Sent and Outbox).
bool ListShowsRecipients(const std::string& base);

}  // namespace orv
