/*
 * Maps operating-system and library failures to ProgramError numbers and descriptions.
 * ErrorFromErrno sorts errno values into a few numbered families. ErrorFromSystemError and
 * ToProgramError route error codes and standard exceptions into it, so any caught std::exception
 * can be shown as a numbered error.
 */
#include "core/program_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

namespace orv {

namespace {

ProgramError WithPath(long number, const std::string& description, const std::string& path) {
    // An empty path leaves the description alone; otherwise ": " and the path are appended, as in
    // "File not found: /x".
    return {number, path.empty() ? description : description + ": " + path};
}

}  // namespace

ProgramError ErrorFromErrno(int e, const std::string& path) {
    switch (e) {
        case ENOENT:
            return WithPath(err::FileNotFound, "File not found", path);
        case ENOSPC:
        case EDQUOT:
            return WithPath(err::DiskFull, "Disk full", path);
        case EEXIST:
            return WithPath(err::FileAlreadyExists, "File already exists", path);
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case EISDIR:
            return WithPath(err::PathFileAccessError, "Path/File access error", path);
        case ENOTDIR:
            return WithPath(err::PathNotFound, "Path not found", path);
        case ENAMETOOLONG:
        case EINVAL:
            return WithPath(err::BadFileNameOrNumber, "Bad file name or number", path);
        case ENOMEM:
            // The out-of-memory error leaves the path out.
            return {err::OutOfMemory, "Out of memory"};
        // Any other value becomes error 75 with the system's text, for example "Path/File access
        // error: /x (" + the strerror text + ")".
        default: {
            const std::string reason = std::strerror(e);
            return {
                err::PathFileAccessError,
                "Path/File access error: " + (path.empty() ? reason : path + " (" + reason + ")")};
        }
    }
}

ProgramError ErrorFromSystemError(const std::error_code& code, const std::string& path) {
    // Only the generic and system categories carry errno values; on POSIX the system category uses
    // errno values too. Other categories become internal error 51.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return ErrorFromErrno(code.value(), path);
    return {err::InternalError, code.message()};
}

void ThrowLastError(const std::string& path) {
    throw ErrorFromErrno(errno, path);
}

ProgramError ToProgramError(const std::exception& e) {
    if (auto* pe = dynamic_cast<const ProgramError*>(&e)) return *pe;
    // filesystem_error derives from system_error, so it is tested first to keep its path in the
    // description.
    if (auto* fe = dynamic_cast<const std::filesystem::filesystem_error*>(&e))
        return ErrorFromSystemError(fe->code(), fe->path1().string());
    if (auto* se = dynamic_cast<const std::system_error*>(&e))
        return ErrorFromSystemError(se->code());
    if (dynamic_cast<const std::bad_alloc*>(&e)) return {err::OutOfMemory, "Out of memory"};
    // Any other exception becomes internal error 51 with the exception's own text.
    return {err::InternalError, e.what()};
}

}  // namespace orv
