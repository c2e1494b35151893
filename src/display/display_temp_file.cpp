#include "display/display_temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "core/paths.h"
#include "core/program_error.h"

namespace orv {
namespace {

constexpr std::size_t kMaxExtension = 10;

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowLastError(path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

std::string SafeTempExtension(std::string_view extension) {
    std::string safe;
    for (const char c : extension) {
        if (std::isalnum(static_cast<unsigned char>(c)) && safe.size() < kMaxExtension) safe += c;
    }
    return safe.empty() ? "tmp" : safe;
}

std::string WriteTempFile(const std::string& prefix, std::string_view extension,
                          std::string_view bytes) {
    const std::string suffix = "." + SafeTempExtension(extension);
    std::string path = DataFolder() + "~" + prefix + "XXXXXX" + suffix;
    const int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) ThrowLastError(path);
    try {
        WriteAll(fd, bytes, path);
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        throw ErrorFromErrno(error, path);
    }
    return path;
}

}  // namespace orv
