/*
 * Streams a folder's live messages to a visitor while holding the store's shared lock.
 * LiveRecordsInDataOrder loads and reviews the index and keeps the undeleted records in the order
 * their bytes lie in the data file. StreamFolder then hands each record's bytes to the visitor
 * through a DataWindow, which reads the data file forward with pread, at least kReadSize bytes at
 * a time, and slides the bytes it still needs to the front of its buffer. Each source view points
 * into that buffer, so it stays valid only until the next bytes call. Progress is reported after
 * each visited message, in bytes of the records passed so far.
 */
#include "search/folder_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/program_error.h"
#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"

namespace orv::search {
namespace {

// Large enough that the disk sees long sequential reads, small enough that the bytes are
// still in the processor's cache when they are searched right after the read.
constexpr std::size_t kReadSize = std::size_t{1} << 20;

struct LiveRecord {
    int number;
    SaveMail record;
};

std::vector<LiveRecord> LiveRecordsInDataOrder(const std::string& base, std::int64_t dataSize) {
    const IndexFile index = LoadIndex(base);
    if (!index.exists) return {};
    const IndexReview review = ReviewIndex(index, dataSize);
    // Damage throws before any message is visited, and only the first damage entry goes into the
    // error.
    if (!review.damage.empty()) throw FolderDamageError(base, review.damage.front());
    // The dropped tail is logged as message numbers, e.g. 10 records with 8 kept log the last two
    // numbers.
    if (review.dropped() > 0)
        LogDroppedTail(base, review.kept + kFirstMessageNumber,
                       review.records + kFirstMessageNumber - 1);
    std::vector<LiveRecord> live;
    for (int number = kFirstMessageNumber; number < kFirstMessageNumber + review.kept; ++number) {
        SaveMail record = index.record(number);
        if (!record.deleted()) live.push_back({number, record});
    }
    // Saving appends, so the index is nearly always in data order already.
    const auto byStart = [](const LiveRecord& a, const LiveRecord& b) {
        return a.record.start() < b.record.start();
    };
    // stable_sort keeps number order among records that share a start.
    if (!std::is_sorted(live.begin(), live.end(), byStart))
        std::stable_sort(live.begin(), live.end(), byStart);
    return live;
}

// An open data file read forward through a window of its bytes.
class DataWindow {
  public:
    explicit DataWindow(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) ThrowLastError(path);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~DataWindow() { ::close(fd_); }
    DataWindow(const DataWindow&) = delete;
    DataWindow& operator=(const DataWindow&) = delete;

    // Bytes start .. start + length - 1; start never lies before an earlier call's start.
    std::string_view bytes(std::int64_t start, std::int64_t length) {
        const std::int64_t end = start + length;
        // Refills only when the range starts before the window or runs past its filled bytes;
        // otherwise the view is returned without a copy.
        if (start < windowStart_ || end > windowStart_ + static_cast<std::int64_t>(filled_))
            refill(start, end);
        return {buffer_.data() + (start - windowStart_), static_cast<std::size_t>(length)};
    }

  private:
    // Keeps what is still needed from start on, then reads on until end is covered.
    void refill(std::int64_t start, std::int64_t end) {
        const std::int64_t windowEnd = windowStart_ + static_cast<std::int64_t>(filled_);
        // When start overlaps the window, the tail from start on moves to the front, e.g. window
        // 1000 filled 1000 and start 1500 keep 500 bytes.
        if (start >= windowStart_ && start < windowEnd) {
            const auto keep = static_cast<std::size_t>(windowEnd - start);
            std::copy(buffer_.begin() + (start - windowStart_),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), buffer_.begin());
            filled_ = keep;
        } else {
            filled_ = 0;
        }
        windowStart_ = start;
        const auto needed = static_cast<std::size_t>(end - start);
        // The buffer grows to hold at least one whole record and never shrinks, so a record larger
        // than kReadSize still comes back as one view.
        buffer_.resize(std::max({buffer_.size(), needed, kReadSize}));
        while (filled_ < needed) readMore();
    }

    void readMore() {
        const ssize_t got =
            ::pread(fd_, buffer_.data() + filled_, buffer_.size() - filled_,
                    static_cast<off_t>(windowStart_ + static_cast<std::int64_t>(filled_)));
        if (got < 0) ThrowLastError(path_);
        // A zero read means the file ends before the bytes a record claims.
        if (got == 0) throw ProgramError(err::InputPastEndOfFile, "Input past end of file");
        filled_ += static_cast<std::size_t>(got);
    }

    std::string path_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::int64_t windowStart_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace

void StreamFolder(const std::string& base, const MessageVisitor& visit,
                  const StreamProgress& progress) {
    // The lock lasts until return, so it covers the index load and every read.
    FolderLock lock(FolderLock::Mode::Shared);
    const std::string dataPath = DataFilePath(base);
    const std::vector<LiveRecord> live = LiveRecordsInDataOrder(base, FileSizeOrZero(dataPath));
    // A folder with no live records returns without opening its data file.
    if (live.empty()) return;
    std::int64_t total = 0;
    for (const LiveRecord& r : live) total += r.record.length();
    DataWindow data(dataPath);
    std::int64_t done = 0;
    for (const LiveRecord& r : live) {
        const std::string_view source = data.bytes(r.record.start(), r.record.length());
        // A false from the visitor returns before progress for that message is reported.
        if (!visit({r.number, &r.record, source})) return;
        done += r.record.length();
        if (progress) progress(done, total);
    }
}

}  // namespace orv::search
