/*
 * Writes a whole file by way of a temporary file in the same folder: mkstemp creates it, the bytes
 * are written and flushed with fsync, then it is closed and renamed over the target, and finally
 * the folder is flushed so the rename persists. Any failure removes the temporary file and leaves
 * the target untouched. Also holds a whole-file reader and a helper that creates an owner-only
 * file before a stream opens it.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/program_error.h"

namespace orv {

namespace {

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
    // write may store fewer bytes than asked, so it loops; an interrupted call is simply retried.
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowLastError(path);
        done += static_cast<std::size_t>(n);
    }
}

void SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path, so the current folder is synced instead.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened, so a folder that cannot be opened is not treated as an
    // error.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode) {
    // mkstemp replaces the six X's in place, which is why the string's own buffer is passed.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    // Errors name the file the caller asked for: the temporary name means nothing to the user.
    if (fd < 0) ThrowLastError(path);
    try {
        ::fchmod(fd, mode);
        WriteAll(fd, bytes, path);
        if (::fsync(fd) != 0) ThrowLastError(path);
        if (::close(fd) != 0) {
            // The descriptor is gone even when close fails, so it is marked closed before throwing
            // to avoid a second close in the handler.
            fd = -1;
            ThrowLastError(path);
        }
        fd = -1;
        if (::rename(temp.c_str(), path.c_str()) != 0) ThrowLastError(path);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Reached only after a successful rename.
    SyncFolderOf(path);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

void CreatePrivateFile(const std::string& path) {
    // No O_TRUNC: an existing file keeps its content, and the 0600 mode applies only when the file
    // is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace orv
