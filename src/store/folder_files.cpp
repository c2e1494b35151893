#include "store/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/paths.h"
#include "core/program_error.h"

namespace orv {

namespace {

constexpr mode_t kFileMode = 0600;

// A file descriptor closed when it goes out of scope.
class Fd {
  public:
    Fd(const std::string& path, int flags)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, kFileMode)) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    bool ok() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

Fd OpenOrThrow(const std::string& path, int flags) {
    Fd fd(path, flags);
    if (!fd.ok()) ThrowLastError();
    return fd;
}

std::int64_t SizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowLastError();
    return st.st_size;
}

void WriteAllAt(int fd, const char* data, std::size_t size, std::int64_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowLastError();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
}

void CloseOrThrow(Fd& fd) {
    if (::close(fd.release()) != 0) ThrowLastError();
}

// Reads up to size bytes at offset; returns how many arrived before the end of the file.
std::size_t ReadAt(int fd, char* data, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, data + done, size - done, offset + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowLastError();
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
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
    ThrowLastError();
}

bool ReadRecord(const std::string& indexPath, int number, SaveMail& record) {
    Fd fd(indexPath, O_RDONLY);
    if (!fd.ok()) {
        if (errno == ENOENT) return false;
        ThrowLastError();
    }
    RecordBytes bytes;
    const std::int64_t offset = static_cast<std::int64_t>(number - 1) * kRecordSize;
    if (ReadAt(fd.get(), bytes.data(), kRecordSize, offset) != kRecordSize) return false;
    record = SaveMail(bytes);
    return true;
}

void WriteRecord(const std::string& indexPath, int number, const SaveMail& record) {
    Fd fd = OpenOrThrow(indexPath, O_WRONLY | O_CREAT);
    const std::int64_t offset = static_cast<std::int64_t>(number - 1) * kRecordSize;
    WriteAllAt(fd.get(), record.bytes().data(), kRecordSize, offset);
    CloseOrThrow(fd);
}

int NextRecordNumber(const std::string& indexPath) {
    return static_cast<int>(FileSizeOrZero(indexPath) / static_cast<std::int64_t>(kRecordSize)) + 1;
}

void EnsureIndex(const std::string& base) {
    Fd fd(IndexPath(base), O_WRONLY | O_CREAT | O_EXCL);
    if (!fd.ok()) {
        if (errno == EEXIST) return;
        ThrowLastError();
    }
    WriteAllAt(fd.get(), NewFolderHeader().bytes().data(), kRecordSize, 0);
    CloseOrThrow(fd);
}

std::int64_t AppendData(const std::string& dataPath, const std::string& bytes) {
    Fd fd = OpenOrThrow(dataPath, O_WRONLY | O_CREAT);
    const std::int64_t start = SizeOf(fd.get());
    WriteAllAt(fd.get(), bytes.data(), bytes.size(), start);
    if (::fdatasync(fd.get()) != 0) ThrowLastError();
    CloseOrThrow(fd);
    return start;
}

std::string ReadData(const std::string& dataPath, std::int64_t start, std::int64_t length) {
    if (start < 0 || length <= 0) return {};
    Fd fd(dataPath, O_RDONLY);
    if (!fd.ok()) {
        if (errno == ENOENT) return {};
        ThrowLastError();
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    bytes.resize(ReadAt(fd.get(), bytes.data(), bytes.size(), start));
    return bytes;
}

}  // namespace orv
