/*
 * Creates temporary files and folders in the data folder by giving mkstemps or mkdtemp a name
 * template that ends in six X characters; the call replaces those characters in place and creates
 * the entry. CreateTempFile writes the bytes and removes the file again on any failure.
 * TempFileName builds on it to reserve a unique name and then swaps in the caller's extension.
 */
#include "core/files/temp_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/paths.h"
#include "core/program_error.h"

namespace orv {
namespace {

const std::string kUniquePart = "XXXXXX";
const std::string kReservedSuffix = ".tmp";
constexpr std::size_t kAppKzLength = 2;

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowLastError(path);
        }
        // A write may take fewer bytes than it was offered, so the loop drops the written part and
        // goes on with the rest. EINTR repeats the same write.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

std::string CreateTempFile(const std::string& prefix, const std::string& suffix,
                           std::string_view bytes) {
    std::string path = DataFolder() + "~" + prefix + kUniquePart + suffix;
    // mkstemps leaves the last suffix.size() characters of the template alone, so the six X
    // characters just before the suffix are the ones it replaces.
    const int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) ThrowLastError(path);
    try {
        WriteAll(fd, bytes, path);
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    // close can report a write failure that write itself did not. errno is saved first, because
    // unlink may change it.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        throw ErrorFromErrno(error, path);
    }
    return path;
}

std::string CreateTempFolder(const std::string& prefix) {
    std::string path = DataFolder() + "~" + prefix + kUniquePart;
    if (!::mkdtemp(path.data())) ThrowLastError(path);
    return path + "/";
}

std::string TempFileName(const std::string& appKz, const std::string& ext) {
    std::string path;
    try {
        // substr takes an appKz shorter than two characters whole.
        path = CreateTempFile(appKz.substr(0, kAppKzLength), kReservedSuffix);
    } catch (const ProgramError&) {
        return "";
    }
    // The cut drops "tmp" but keeps the dot (4 - 1 = 3 characters removed), so with ext "eml" the
    // path "…/~abK3x9Qz.tmp" becomes "…/~abK3x9Qz.eml".
    return path.substr(0, path.size() - kReservedSuffix.size() + 1) + ext;
}

}  // namespace orv
