#include "store/folder_repair.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "core/atomic_file.h"
#include "core/date_values.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "message/mail_addresses.h"
#include "message/mail_date.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/standard_folders.h"

namespace orv {

namespace {

constexpr long kOverflow = 6;
// No real header block is longer; the limit keeps the search linear on binary data.
constexpr std::size_t kLongestHeaderBlock = 256 * 1024;

// The data file mapped read-only for the time of the repair.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return;
            ThrowLastError(path);
        }
        struct stat st {};
        void* mapped = nullptr;
        int error = 0;
        if (::fstat(fd, &st) != 0) {
            error = errno;
        } else if (st.st_size > 0) {
            mapped = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE,
                            fd, 0);
            error = errno;
        }
        ::close(fd);
        if (mapped == MAP_FAILED || (error != 0 && !mapped)) throw ErrorFromErrno(error, path);
        data_ = mapped;
        size_ = mapped ? static_cast<std::size_t>(st.st_size) : 0;
    }
    ~MappedFile() {
        if (data_) ::munmap(data_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const {
        return data_ ? std::string_view(static_cast<const char*>(data_), size_)
                     : std::string_view();
    }

  private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// Finding where messages start in a data file whose index cannot be trusted.
//
// The data file holds message sources back to back, with nothing between them, so a message
// starts at offset 0 or where the one before it ends. Since sources end with a line end, that
// is a line start, and the search tries every line start behind the end of the previous
// message it found. It takes a line start as a message start when a header block begins
// there: lines of the form "Name: value" (a name of printable characters without ":") or
// continuation lines starting with a blank or tab, ended by an empty line, and among the
// names at least one of From, Date, Received, Return-Path or Message-ID, which every stored
// message carries. A message runs up to the next message start or to the end of the gap
// searched.
//
// The limits: a body that holds a header block of its own at a line start (a forwarded message
// pasted as text, a message/rfc822 part) looks like a message start and splits its message in
// two; for multipart messages the search therefore resumes only behind the closing delimiter of
// the top-level boundary, which covers attached messages. A message whose header has none of
// the names above, or whose source does not end with a line end, is not found: its bytes join
// the message before it, or are counted as stray bytes when no message precedes it in the gap.
struct HeaderBlock {
    std::size_t end;   // just behind the empty line
    bool namesOrigin;  // holds From, Date, Received, Return-Path or Message-ID
};

bool IsOriginField(std::string_view name) {
    for (const char* origin : {"From", "Date", "Received", "Return-Path", "Message-ID"})
        if (EqualsNoCase(name, origin)) return true;
    return false;
}

bool IsFieldNameCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 126 && c != ':';
}

// The length of the field name a header line starts with, 0 when it is no "Name:" line.
std::size_t FieldNameLength(std::string_view line) {
    const auto colon = std::find_if_not(line.begin(), line.end(), IsFieldNameCharacter);
    if (colon == line.begin() || colon == line.end() || *colon != ':') return 0;
    return static_cast<std::size_t>(colon - line.begin());
}

std::optional<HeaderBlock> HeaderBlockAt(std::string_view data, std::size_t pos, std::size_t end) {
    const std::size_t limit = std::min(end, pos + kLongestHeaderBlock);
    HeaderBlock block{0, false};
    for (std::size_t line = pos; line < limit;) {
        const std::size_t lf = data.find('\n', line);
        if (lf == std::string_view::npos || lf >= limit) return std::nullopt;
        std::string_view text = data.substr(line, lf - line);
        if (text.ends_with('\r')) text.remove_suffix(1);
        if (text.empty()) {
            if (line == pos) return std::nullopt;
            block.end = lf + 1;
            return block;
        }
        if (text.front() == ' ' || text.front() == '\t') {
            if (line == pos) return std::nullopt;
        } else {
            const std::size_t nameLength = FieldNameLength(text);
            if (nameLength == 0) return std::nullopt;
            block.namesOrigin = block.namesOrigin || IsOriginField(text.substr(0, nameLength));
        }
        line = lf + 1;
    }
    return std::nullopt;
}

// Where the search for the next message start resumes behind a message whose header block
// ends at bodyStart: behind the closing delimiter of a multipart body, else at the body.
std::size_t ResumeAfter(std::string_view data, std::size_t start, std::size_t bodyStart,
                        std::size_t end) {
    const std::string header(data.substr(start, bodyStart - start));
    const ContentTypeParts type = SplitContentType(GetMailHeader(header, "Content-Type"));
    if (type.type != "multipart") return bodyStart;
    const std::string boundary = BoundaryOf(type.params);
    if (boundary.empty()) return bodyStart;
    const std::size_t close = data.substr(0, end).find("\n--" + boundary + "--", bodyStart);
    if (close == std::string_view::npos) return bodyStart;
    const std::size_t lf = data.find('\n', close + 1);
    return lf == std::string_view::npos || lf >= end ? end : lf + 1;
}

struct Range {
    std::size_t start;
    std::size_t end;
};

// The messages found in data[start, end), and the bytes before the first one that belong to
// no message.
std::vector<Range> FindMessages(std::string_view data, std::size_t start, std::size_t end,
                                std::int64_t& strayBytes) {
    std::vector<Range> found;
    std::size_t candidate = start;
    while (candidate < end) {
        const std::optional<HeaderBlock> block = HeaderBlockAt(data, candidate, end);
        if (block && block->namesOrigin) {
            if (!found.empty()) found.back().end = candidate;
            found.push_back({candidate, end});
            candidate = ResumeAfter(data, candidate, block->end, end);
            continue;
        }
        const std::size_t lf = data.find('\n', candidate);
        if (lf == std::string_view::npos || lf >= end) break;
        candidate = lf + 1;
    }
    strayBytes += static_cast<std::int64_t>((found.empty() ? end : found.front().start) - start);
    return found;
}

// A record for a recovered message, filled as receiving fills one; the message counts as read.
SaveMail RecoveredRecord(const std::string& base, std::string_view source, Range range) {
    const MailMessage m = GetMailHeaders(std::string(source));
    const bool fullAddresses = IsUnsent(base);
    DateValue sent = GetDateByHeader(m.Date, true);
    sent = std::min(sent, Now());
    SaveMail record;
    record.setNumber(field::Start, static_cast<std::int32_t>(range.start));
    record.setNumber(field::Length, static_cast<std::int32_t>(range.end - range.start));
    record.setText(field::Subject, ShortenString(m.Subject, field::Subject.size));
    record.setText(field::From,
                   ShortenString(fullAddresses ? m.From : GetRealName(m.From), field::From.size));
    record.setText(field::To,
                   ShortenString(fullAddresses ? m.To : GetRealName(m.To), field::To.size));
    record.setFlag(field::Read, true);
    record.setFlag(field::Attachment, HasAttachment(m.ContentType, source));
    record.setText(field::Date,
                   ShortenString(ShortDate(sent) + " " + ShortTime(sent), field::Date.size));
    record.setText(field::RDate, RDate(sent));
    record.setText(field::MID, ShortenString(m.MessageID, field::MID.size));
    record.setText(field::XUnsent, ShortenString(m.XUnsent, field::XUnsent.size));
    record.setFlag(field::Deleted, false);
    return record;
}

struct KeptRecord {
    int number;
    SaveMail record;
    Range range;
};

// Records of the old index that point at a message inside the data file: a range within the
// file that begins with a header block.
std::vector<KeptRecord> PlausibleRecords(const IndexFile& index, std::string_view data) {
    std::vector<KeptRecord> records;
    for (int number = kFirstMessageNumber; number <= index.records() + 1; ++number) {
        const SaveMail record = index.record(number);
        if (record.start() < 0 || record.length() <= 0) continue;
        const auto start = static_cast<std::size_t>(record.start());
        const std::size_t end = start + static_cast<std::size_t>(record.length());
        if (end > data.size() || !HeaderBlockAt(data, start, end)) continue;
        records.push_back({number, record, {start, end}});
    }
    return records;
}

// Leaves out every record that shares bytes with another: which of them is right cannot be
// told, and the search for messages then covers their bytes.
std::vector<KeptRecord> WithoutOverlaps(std::vector<KeptRecord> records) {
    std::sort(records.begin(), records.end(), [](const KeptRecord& a, const KeptRecord& b) {
        return a.range.start < b.range.start;
    });
    std::vector<KeptRecord> apart;
    std::size_t clusterEnd = 0;
    std::size_t clusterSize = 0;
    for (const KeptRecord& kept : records) {
        if (clusterSize > 0 && kept.range.start < clusterEnd) {
            if (++clusterSize == 2) apart.pop_back();
            clusterEnd = std::max(clusterEnd, kept.range.end);
            continue;
        }
        apart.push_back(kept);
        clusterEnd = kept.range.end;
        clusterSize = 1;
    }
    return apart;
}

// The messages in the bytes no kept record covers. kept is sorted by start.
std::vector<Range> FindMessagesBetween(const std::vector<KeptRecord>& kept, std::string_view data,
                                       std::int64_t& strayBytes) {
    std::vector<Range> found;
    std::size_t gapStart = 0;
    auto searchGap = [&](std::size_t gapEnd) {
        if (gapEnd <= gapStart) return;
        for (const Range& range : FindMessages(data, gapStart, gapEnd, strayBytes))
            found.push_back(range);
    };
    for (const KeptRecord& record : kept) {
        searchGap(record.range.start);
        gapStart = record.range.end;
    }
    searchGap(data.size());
    return found;
}

SaveMail RebuiltHeader(const IndexFile& index, const std::vector<SaveMail>& records,
                       std::int64_t dataSize) {
    std::int32_t live = 0;
    std::int32_t unread = 0;
    std::int64_t liveBytes = 0;
    for (const SaveMail& record : records) {
        if (record.deleted()) continue;
        ++live;
        if (!record.read()) ++unread;
        liveBytes += record.length();
    }
    SaveMail header;
    header.setNumber(field::Unread, unread);
    header.setNumber(field::NoRealMail, live);
    header.setText(field::Unused, std::to_string(dataSize - liveBytes));
    // The folder tree's state survives unless the old header record is unreadable.
    const bool oldHeader = index.bytes.size() >= kRecordSize;
    const std::int16_t expanded = oldHeader ? index.record(1).flagBits(field::Expanded) : -1;
    header.setFlag(field::Expanded, expanded != 0);
    return header;
}

std::string IndexBytes(const SaveMail& header, const std::vector<SaveMail>& records) {
    std::string bytes(header.bytes().begin(), header.bytes().end());
    for (const SaveMail& record : records)
        bytes.append(record.bytes().begin(), record.bytes().end());
    return bytes;
}

}  // namespace

RepairReport RepairFolder(const std::string& base) {
    FolderLock lock;
    RepairReport report;
    const IndexFile index = LoadIndex(base);
    const MappedFile dataFile(DataFilePath(base));
    const std::string_view data = dataFile.bytes();
    const auto dataSize = static_cast<std::int64_t>(data.size());
    const IndexReview review = ReviewIndex(index, dataSize);

    std::vector<KeptRecord> kept = WithoutOverlaps(PlausibleRecords(index, data));
    const std::vector<Range> found = FindMessagesBetween(kept, data, report.strayBytes);
    report.kept = static_cast<int>(kept.size());
    report.recovered = static_cast<int>(found.size());
    report.dropped = review.records - report.kept;
    report.changed = (!index.exists && dataSize > 0) || !review.damage.empty() ||
                     report.dropped > 0 || report.recovered > 0;
    if (!report.changed) return report;

    // Kept records stay in their old order, so that their numbers change as little as
    // possible; the recovered messages follow in the order of the data file.
    std::sort(kept.begin(), kept.end(),
              [](const KeptRecord& a, const KeptRecord& b) { return a.number < b.number; });
    std::vector<SaveMail> records;
    for (const KeptRecord& record : kept) records.push_back(record.record);
    for (const Range& range : found)
        records.push_back(
            RecoveredRecord(base, data.substr(range.start, range.end - range.start), range));
    if (records.size() > static_cast<std::size_t>(kLastMessageNumber - 1))
        throw ProgramError(kOverflow, "Overflow");

    if (index.exists) report.keptIndex = KeepIndexCopy(base);
    WriteFileAtomically(IndexPath(base),
                        IndexBytes(RebuiltHeader(index, records, dataSize), records));
    return report;
}

}  // namespace orv
