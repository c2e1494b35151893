#include "core/program_error.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace orv {

ProgramError ErrorFromErrno(int e) {
    switch (e) {
        case ENOENT:
            return {err::FileNotFound, "File not found"};
        case ENOSPC:
        case EDQUOT:
            return {err::DiskFull, "Disk full"};
        case EEXIST:
            return {err::FileAlreadyExists, "File already exists"};
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case EISDIR:
            return {err::PathFileAccessError, "Path/File access error"};
        case ENOTDIR:
            return {err::PathNotFound, "Path not found"};
        case ENAMETOOLONG:
        case EINVAL:
            return {err::BadFileNameOrNumber, "Bad file name or number"};
        case ENOMEM:
            return {err::OutOfMemory, "Out of memory"};
        default:
            return {err::PathFileAccessError,
                    std::string("Path/File access error: ") + std::strerror(e)};
    }
}

ProgramError ErrorFromSystemError(const std::error_code& code) {
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return ErrorFromErrno(code.value());
    return {err::InternalError, code.message()};
}

void ThrowLastError() {
    throw ErrorFromErrno(errno);
}

ProgramError ToProgramError(const std::exception& e) {
    if (auto* pe = dynamic_cast<const ProgramError*>(&e)) return *pe;
    if (auto* se = dynamic_cast<const std::system_error*>(&e))
        return ErrorFromSystemError(se->code());
    if (dynamic_cast<const std::bad_alloc*>(&e)) return {err::OutOfMemory, "Out of memory"};
    return {err::InternalError, e.what()};
}

}  // namespace orv
