#include "store/folder_reader.h"

#include <cerrno>
#include <fstream>

#include "core/helpers.h"
#include "core/program_error.h"
#include "store/folder_files.h"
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

}  // namespace

FolderListing ReadFolder(const std::string& base, const ReadProgress& progress) {
    FolderListing listing;
    const std::string indexPath = IndexPath(base);
    std::ifstream index(indexPath, std::ios::binary);
    if (!index) {
        if (!FileExists(indexPath)) return listing;
        ThrowLastError();
    }
    listing.dataSize = FileSizeOrZero(DataFilePath(base));
    const int total = static_cast<int>(FileSizeOrZero(indexPath) / kRecordSize) - 1;

    RecordBytes bytes;
    index.seekg(kRecordSize);
    for (int number = kFirstMessageNumber;
         index.read(bytes.data(), kRecordSize) && index.gcount() == kRecordSize; ++number) {
        const SaveMail record(bytes);
        ++listing.records;
        if (progress) progress(listing.records, total);
        if (record.deleted()) continue;
        listing.messages.push_back(Listed(number, record, base));
        if (!record.read()) ++listing.unread;
        listing.liveBytes += record.length();
    }
    if (index.bad()) ThrowLastError();
    return listing;
}

FolderListing RecountFolder(const std::string& base) {
    FolderListing listing = ReadFolder(base);
    unguarded::SetFolderProp(base, "NoRealMail", listing.live());
    unguarded::SetFolderProp(base, "Unused", static_cast<std::int32_t>(listing.unused()));
    unguarded::SetFolderProp(base, "Unread", listing.unread);
    return listing;
}

bool ListShowsRecipients(const std::string& base) {
    const std::string upper = UCase(base);
    return upper.starts_with("SENT") || upper.starts_with("OUTBOX");
}

}  // namespace orv
