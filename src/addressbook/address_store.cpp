/*
 * Stores address entries as fixed-size records in one file per folder, addressed by 1-based record
 * numbers. FolderFile wraps the descriptor with pread and pwrite loops. Reads take a shared
 * FolderLock. Changes hold a FolderLock while they read the whole file, pick or check records and
 * write them back, then run RefreshAllABEntries to rebuild the comma-separated list of names and
 * addresses. A record is live, deleted, or never written (all zero bytes), and only live records
 * are entries.
 */
#include "addressbook/address_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "core/text_codec.h"
#include "message/mail_addresses.h"
#include "store/folder_lock.h"

namespace orv::addressbook {

namespace {

// Error code carried by the ProgramError thrown when a folder has no room for new entries.
constexpr long kOverflow = 6;

// An open address folder file, closed when it goes out of scope.
class FolderFile {
  public:
    // Read and Change leave a missing file missing; Create makes it.
    enum class Access { Read, Change, Create };

    FolderFile(const std::string& path, Access access) : path_(path) {
        const int flags = access == Access::Read     ? O_RDONLY
                          : access == Access::Change ? O_RDWR
                                                     : O_RDWR | O_CREAT;
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
        // A missing file (ENOENT) is accepted only for Read and Change, leaving fd_ at -1 so
        // exists() is false; any other failure throws.
        if (fd_ < 0 && (access == Access::Create || errno != ENOENT)) ThrowLastError(path);
    }
    ~FolderFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderFile(const FolderFile&) = delete;
    FolderFile& operator=(const FolderFile&) = delete;

    bool exists() const { return fd_ >= 0; }

    std::string readAll() const {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) ThrowLastError(path_);
        // Sized by fstat, then filled by pread; EINTR retries, and a read of 0 ends early and
        // shrinks the result to what was read.
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ThrowLastError(path_);
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
        return bytes;
    }

    void writeRecord(int number, const std::string& bytes) const {
        // Record 3 starts at 2 × 447 = 894. Writing past the end extends the file, and POSIX reads
        // skipped bytes as zeros, which NeverWritten treats as gaps.
        const off_t offset = static_cast<off_t>(number - 1) * static_cast<off_t>(record::kSize);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ThrowLastError(path_);
            done += static_cast<std::size_t>(n);
        }
    }

    void flush() const {
        if (::fdatasync(fd_) != 0) ThrowLastError(path_);
    }

  private:
    std::string path_;
    int fd_ = -1;
};

std::size_t RecordOffset(int number) {
    return static_cast<std::size_t>(number - 1) * record::kSize;
}

// Record `number` of the file's bytes; bytes past the end read as zero.
std::string_view RecordAt(const std::string& bytes, int number) {
    // Clamping the offset gives an empty view for a record past the end; a trailing partial record
    // comes back short.
    return std::string_view(bytes).substr(std::min(RecordOffset(number), bytes.size()),
                                          record::kSize);
}

bool NeverWritten(std::string_view bytes) {
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

// A record that a new entry may take: deleted, never written, or beyond the end.
bool FreeRecord(const std::string& bytes, int number) {
    if (RecordOffset(number) >= bytes.size()) return true;
    std::string recordBytes(RecordAt(bytes, number));
    // Padding with zeros lets a partial trailing record be decoded, as DecodeABEntry reads bytes
    // 445 and 446.
    recordBytes.resize(record::kSize, '\0');
    return NeverWritten(recordBytes) || DecodeABEntry(recordBytes).deleted;
}

// The first free record at or after `from`; 0 when none is left below the limit.
int FirstFreeRecord(const std::string& bytes, int from) {
    int number = from;
    while (number <= kMaxRecordNumber && !FreeRecord(bytes, number)) ++number;
    return number > kMaxRecordNumber ? 0 : number;
}

// The records the entries take, all found before any is written, so that entries that do
// not fit leave the folder as it was.
std::vector<int> RecordsForNewEntries(const std::string& bytes, std::size_t count,
                                      const std::string& folder) {
    std::vector<int> numbers;
    int number = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Each search starts after the last number taken, so the numbers are distinct and rising
        // though the bytes are not updated between searches.
        number = FirstFreeRecord(bytes, number + 1);
        if (number == 0) throw ProgramError(kOverflow, FolderFullMessage(folder, count));
        numbers.push_back(number);
    }
    return numbers;
}

// Live records only; never-written records (gaps left by conversion) are no entries.
template <typename Visit>
void ForEachLiveRecord(const std::string& bytes, Visit visit) {
    // Integer division drops a trailing partial record, so it is never visited.
    const int count = static_cast<int>(bytes.size() / record::kSize);
    for (int number = 1; number <= count; ++number) {
        const std::string_view recordBytes = RecordAt(bytes, number);
        if (NeverWritten(recordBytes)) continue;
        ABEntry entry = DecodeABEntry(recordBytes);
        if (!entry.deleted) visit(number, std::move(entry));
    }
}

std::string WithoutCommas(std::string text) {
    // A comma inside a name or address would split it into two fields of the list built by
    // GetAllABEntries.
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

std::string ReadFolderBytes(const std::string& folder) {
    FolderFile file(AddressFolderPath(folder), FolderFile::Access::Read);
    return file.exists() ? file.readAll() : std::string();
}

// Runs a change to a folder file: the lock is held while the file is changed; the list of
// all entries is rebuilt after it.
template <typename Change>
void ChangeRecord(int number, const std::string& folder, Change change) {
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock;
            FolderFile file(AddressFolderPath(folder), FolderFile::Access::Change);
            if (!file.exists() || number < 1) return;
            const std::string bytes = file.readAll();
            if (bytes.size() < RecordOffset(number) + record::kSize) return;
            // change gets the stored entry and returns the new record bytes; only that one record
            // is written.
            file.writeRecord(number, change(DecodeABEntry(RecordAt(bytes, number))));
            file.flush();
        });
        proc.step(RefreshAllABEntries);
    });
}

}  // namespace

std::string AddressFolderPath(const std::string& folder) {
    return DataPath(folder + kFolderExtension);
}

std::vector<int> AddABEntries(const std::vector<ABEntry>& entries, const std::string& folder) {
    std::vector<int> numbers;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock;
            // Create access makes the file if it is missing, so even an empty list of entries
            // leaves the folder file in place.
            FolderFile file(AddressFolderPath(folder), FolderFile::Access::Create);
            const std::string bytes = file.readAll();
            numbers = RecordsForNewEntries(bytes, entries.size(), folder);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                ABEntry live = entries[i];
                // Cleared so an entry passed with deleted set is still stored live and listed.
                live.deleted = false;
                file.writeRecord(numbers[i], EncodeABEntry(live));
            }
            file.flush();
        });
        proc.step(RefreshAllABEntries);
    });
    return numbers;
}

int AddABEntry(const ABEntry& entry, const std::string& folder) {
    const std::vector<int> numbers = AddABEntries({entry}, folder);
    return numbers.empty() ? 0 : numbers.front();
}

int FreeEntryCount(const std::string& folder) {
    int live = 0;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock(FolderLock::Mode::Shared);
            ForEachLiveRecord(ReadFolderBytes(folder), [&live](int, ABEntry) { ++live; });
        });
    });
    // Deleted and never-written records count as free, matching what FirstFreeRecord reuses.
    return kMaxRecordNumber - live;
}

std::string FolderFullMessage(const std::string& folder, std::size_t wanted) {
    return "The address folder \"" + folder + "\" can hold at most " +
           std::to_string(kMaxRecordNumber) + " entries; " + std::to_string(wanted) +
           " more do not fit into it. Nothing was added.";
}

ABEntry GetABEntry(int number, const std::string& folder) {
    ABEntry entry;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock(FolderLock::Mode::Shared);
            const std::string bytes = ReadFolderBytes(folder);
            // A bad number or missing file gives a default ABEntry; a deleted record is still
            // returned, with deleted set.
            if (number >= 1 && bytes.size() >= RecordOffset(number) + record::kSize)
                entry = DecodeABEntry(RecordAt(bytes, number));
        });
    });
    return entry;
}

void ChangeABEntry(int number, const ABEntry& entry, const std::string& folder) {
    // The new record comes wholly from entry, its deleted flag included; the stored one is
    // ignored.
    ChangeRecord(number, folder, [&entry](const ABEntry&) { return EncodeABEntry(entry); });
}

void DeleteABEntry(int number, const std::string& folder) {
    ChangeRecord(number, folder, [](ABEntry stored) {
        // Only the flag changes; the text stays until an added entry takes the record.
        stored.deleted = true;
        return EncodeABEntry(stored);
    });
}

std::vector<NumberedEntry> ReadAddressFolder(const std::string& folder) {
    std::vector<NumberedEntry> entries;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock(FolderLock::Mode::Shared);
            const std::string bytes = ReadFolderBytes(folder);
            ForEachLiveRecord(bytes, [&](int number, ABEntry entry) {
                entries.push_back({number, std::move(entry)});
            });
        });
    });
    return entries;
}

std::vector<std::string> AddressFolderNames() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(DataFolder(), ec)) {
        const std::string file = item.path().filename().string();
        // The last four bytes of the file name are cut as the extension; size() > 4 keeps names
        // non-empty.
        if (file.size() > 4 && file.ends_with(kFolderExtension) && item.is_regular_file(ec))
            names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerCaseUtf8(a), lb = LowerCaseUtf8(b);
        // Names equal without case are ordered by their bytes, so the order is the same on every
        // call.
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string GetAllABEntries() {
    std::string list = ",";
    // One shared lock covers all folders, so the list reflects a single state of the files.
    FolderLock lock(FolderLock::Mode::Shared);
    for (const std::string& folder : AddressFolderNames()) {
        ForEachLiveRecord(ReadFolderBytes(folder), [&list](int, const ABEntry& entry) {
            list += WithoutCommas(entry.name) + "," + WithoutCommas(entry.mail) + ",";
        });
    }
    return list;
}

void RefreshAllABEntries() {
    // CurrentCompletionIndex sees the new text on its next call and rebuilds its index.
    AllABEntries() = GetAllABEntries();
}

}  // namespace orv::addressbook
