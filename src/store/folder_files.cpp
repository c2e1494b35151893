/*
 * Reads and writes a folder's index records and data-file bytes with POSIX calls, and each
 * function that touches a file's contents opens and closes its own descriptor through Fd. Readers
 * hold the folder lock shared and writers hold it exclusive, so a record is never seen half
 * written. Record n lies at byte (n - 1) * kRecordSize of the index, and a record stores the start
 * offset of the data appended for it. Range checks against the opened file's size turn a record
 * that points past the data into the folder-damage error.
 */
#include "store/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "core/paths.h"
#include "core/program_error.h"
#include "store/folder_lock.h"

namespace orv {

namespace {

// Owner read and write only; open uses the mode only when O_CREAT creates the file.
constexpr mode_t kFileMode = 0600;

// A file descriptor closed when it goes out of scope.
class Fd {
  public:
    // O_CLOEXEC keeps the descriptor out of programs this process starts; a failed open leaves fd_
    // negative.
    Fd(const std::string& path, int flags)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, kFileMode)), path_(path) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.release()), path_(std::move(other.path_)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    bool ok() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // The file's path, for error texts.
    const std::string& path() const { return path_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
    std::string path_;
};

Fd OpenOrThrow(const std::string& path, int flags) {
    Fd fd(path, flags);
    if (!fd.ok()) ThrowLastError(path);
    return fd;
}

std::int64_t SizeOf(const Fd& fd) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) ThrowLastError(fd.path());
    return st.st_size;
}

void WriteAllAt(const Fd& fd, const char* data, std::size_t size, std::int64_t offset) {
    // pwrite may take fewer bytes than asked, so pointer, count and offset advance by what it took
    // and the rest goes again: 10000 bytes at offset 512 of which 4096 are taken continue as 5904
    // bytes at 4608. EINTR retries the same piece.
    while (size > 0) {
        ssize_t n = ::pwrite(fd.get(), data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowLastError(fd.path());
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
}

// close(2) can report a write error the writes did not, so writers close through this instead of
// leaving it to the destructor, which ignores the result.
void CloseOrThrow(Fd& fd) {
    const std::string path = fd.path();
    if (::close(fd.release()) != 0) ThrowLastError(path);
}

// Reads up to size bytes at offset; returns how many arrived before the end of the file.
std::size_t ReadAt(const Fd& fd, char* data, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n =
            ::pread(fd.get(), data + done, size - done, offset + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowLastError(fd.path());
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// The bytes of the range when it lies inside the data file, nothing when it does not.
std::optional<std::string> ReadRange(const std::string& dataPath, std::int64_t start,
                                     std::int64_t length) {
    if (start < 0 || length < 0) return std::nullopt;
    if (length == 0) return std::string();
    FolderLock lock(FolderLock::Mode::Shared);
    Fd fd(dataPath, O_RDONLY);
    if (!fd.ok()) {
        if (errno == ENOENT) return std::nullopt;
        ThrowLastError(dataPath);
    }
    const std::int64_t size = SizeOf(fd);
    // Comparing length with size - start cannot overflow as start + length could; with size 100,
    // start 90 and length 20, the test 20 > 10 gives nothing.
    if (start > size || length > size - start) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (ReadAt(fd, bytes.data(), bytes.size(), start) != bytes.size()) return std::nullopt;
    return bytes;
}

// The folder's base name back from the path of its data file.
std::string BaseOfDataPath(const std::string& dataPath) {
    return std::filesystem::path(dataPath).stem().string();
}

}  // namespace

std::string IndexPath(const std::string& base) {
    return DataPath(base + ".idx");
}
std::string DataFilePath(const std::string& base) {
    return DataPath(base + ".001");
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::int64_t FileSizeOrZero(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_size;
    if (errno == ENOENT) return 0;
    ThrowLastError(path);
}

bool ReadRecord(const std::string& indexPath, int number, SaveMail& record) {
    FolderLock lock(FolderLock::Mode::Shared);
    Fd fd(indexPath, O_RDONLY);
    if (!fd.ok()) {
        if (errno == ENOENT) return false;
        ThrowLastError(indexPath);
    }
    RecordBytes bytes;
    // Record 1 starts at byte 0 and record 3 at 2 * kRecordSize; the product is formed in 64 bits.
    const std::int64_t offset = static_cast<std::int64_t>(number - 1) * kRecordSize;
    // A record cut short at the end of the file, as an interrupted write leaves it, counts as
    // missing.
    if (ReadAt(fd, bytes.data(), kRecordSize, offset) != kRecordSize) return false;
    record = SaveMail(bytes);
    return true;
}

void WriteRecord(const std::string& indexPath, int number, const SaveMail& record) {
    WriteRecordBytes(indexPath, number, std::string_view(record.bytes().data(), kRecordSize));
}

void WriteRecordBytes(const std::string& indexPath, int number, std::string_view bytes) {
    FolderLock lock;
    // O_CREAT without O_TRUNC keeps the existing records; a write beyond the end grows the file,
    // and any gap before the offset reads back as zero bytes.
    Fd fd = OpenOrThrow(indexPath, O_WRONLY | O_CREAT);
    const std::int64_t offset = static_cast<std::int64_t>(number - 1) * kRecordSize;
    WriteAllAt(fd, bytes.data(), bytes.size(), offset);
    CloseOrThrow(fd);
}

int NextRecordNumber(const std::string& indexPath) {
    // Integer division ignores a trailing partial record, which the next record then overwrites: a
    // size of 3 * kRecordSize + 5 gives 4, and a missing index gives 1.
    return static_cast<int>(FileSizeOrZero(indexPath) / static_cast<std::int64_t>(kRecordSize)) + 1;
}

void EnsureIndex(const std::string& base) {
    FolderLock lock;
    // O_EXCL checks and creates in one step, so an existing index is never overwritten, and EEXIST
    // just means there is nothing to do.
    Fd fd(IndexPath(base), O_WRONLY | O_CREAT | O_EXCL);
    if (!fd.ok()) {
        if (errno == EEXIST) return;
        ThrowLastError(IndexPath(base));
    }
    WriteAllAt(fd, NewFolderHeader().bytes().data(), kRecordSize, 0);
    CloseOrThrow(fd);
}

std::int64_t AppendData(const std::string& dataPath, const std::string& bytes, Flush flush) {
    FolderLock lock;
    Fd fd = OpenOrThrow(dataPath, O_WRONLY | O_CREAT);
    // Taken under the exclusive lock, the size is an append offset that no other writer can move
    // before the write.
    const std::int64_t start = SizeOf(fd);
    try {
        WriteAllAt(fd, bytes.data(), bytes.size(), start);
        if (flush == Flush::Now && ::fdatasync(fd.get()) != 0) ThrowLastError(dataPath);
    } catch (const ProgramError&) {
        // A full disk stops the write part-way: the part written goes again, so the next
        // message starts where this one would have. Should that fail too, the part stays as
        // bytes no record points at.
        [[maybe_unused]] const bool cut = ::ftruncate(fd.get(), start) == 0;
        throw;
    }
    CloseOrThrow(fd);
    return start;
}

void TruncateFile(const std::string& path, std::int64_t size) {
    FolderLock lock;
    Fd fd = OpenOrThrow(path, O_WRONLY);
    if (::ftruncate(fd.get(), size) != 0 || ::fsync(fd.get()) != 0) ThrowLastError(path);
    CloseOrThrow(fd);
}

// Takes no lock and opens read-only, which also works on a directory whose entries are to be
// flushed.
void FlushToDisk(const std::string& path) {
    Fd fd(path, O_RDONLY);
    if (!fd.ok() || ::fsync(fd.get()) != 0) ThrowLastError(path);
}

ProgramError FolderDamageError(const std::string& base, const std::string& problem) {
    return ProgramError(kFolderDamaged, "The index of folder " + base + " is damaged: " + problem +
                                            ". \"orvmail-cli repair " + base + "\" rebuilds it.");
}

std::string ReadMessageSource(const std::string& base, int number, const SaveMail& record) {
    if (auto bytes = ReadRange(DataFilePath(base), record.start(), record.length()))
        return std::move(*bytes);
    throw FolderDamageError(
        base, "message " + std::to_string(number) + " points outside the folder's data file");
}

std::string ReadData(const std::string& dataPath, std::int64_t start, std::int64_t length) {
    if (auto bytes = ReadRange(dataPath, start, length)) return std::move(*bytes);
    throw FolderDamageError(BaseOfDataPath(dataPath),
                            "a message points outside the folder's data file");
}

}  // namespace orv
