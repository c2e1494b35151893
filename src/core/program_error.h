// A program error: a number and a description, in the numbering the error window and the
// error logs have always used (53 "File not found", 61 "Disk full", 75 "Path/File access
// error", ...). Anything that fails for reasons outside the program throws one.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace orv {

class ProgramError : public std::runtime_error {
  public:
    ProgramError(long number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    long number() const { return number_; }
    std::string description() const { return what(); }

  private:
    long number_;
};

namespace err {
constexpr long OutOfMemory = 7;
constexpr long InternalError = 51;
constexpr long BadFileNameOrNumber = 52;
constexpr long FileNotFound = 53;
constexpr long FileAlreadyOpen = 55;
constexpr long FileAlreadyExists = 58;
constexpr long DiskFull = 61;
constexpr long InputPastEndOfFile = 62;
constexpr long PermissionDenied = 70;
constexpr long PathFileAccessError = 75;
constexpr long PathNotFound = 76;
constexpr long InvalidProcedureCall = 5;
}  // namespace err

// The program error for an operating-system error code (errno), with the familiar number.
// The description names the path (as on disk) the operation failed on, when one is given.
ProgramError ErrorFromErrno(int errnoValue, const std::string& path = {});
ProgramError ErrorFromSystemError(const std::error_code& code, const std::string& path = {});
// Throws the program error for the current errno.
[[noreturn]] void ThrowLastError(const std::string& path = {});

// The number and description of any exception, as the error window shows them.
ProgramError ToProgramError(const std::exception& e);

}  // namespace orv
