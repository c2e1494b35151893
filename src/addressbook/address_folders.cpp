/*
 * Manages whole address folder files: checks names, finds a free one, and creates, renames and
 * deletes a folder's file. Each change runs inside a Procedure step that holds a FolderLock.
 * Rename and delete then run RefreshAllABEntries as a further step, so the list of all entries
 * follows the files.
 */
#include "addressbook/address_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "addressbook/address_store.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "store/folder_lock.h"

namespace orv::addressbook {

namespace {

constexpr char kForbiddenLetters[] = "\\/:*?<>|-.\"";

}  // namespace

bool IsValidFolderName(const std::string& name) {
    // An empty name passes, as it contains no forbidden letter.
    return name.find_first_of(kForbiddenLetters) == std::string::npos;
}

bool AddressFolderExists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(AddressFolderPath(name), ec);
}

std::string FreeFolderName(const std::string& name) {
    return FirstFreeName(name, AddressFolderExists);
}

void CreateAddressFolder(const std::string& name) {
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock;
            const std::string path = AddressFolderPath(name);
            // Without O_TRUNC, a file that already exists is opened and closed unchanged.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) ThrowLastError(path);
            ::close(fd);
        });
    });
}

bool RenameAddressFolder(const std::string& from, const std::string& to) {
    bool renamed = false;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock;
            // The existence test and the rename happen under one lock; an existing target leaves
            // renamed false and the file untouched.
            if (AddressFolderExists(to)) return;
            std::error_code ec;
            std::filesystem::rename(AddressFolderPath(from), AddressFolderPath(to), ec);
            if (ec) throw ErrorFromSystemError(ec, AddressFolderPath(from));
            renamed = true;
        });
        proc.step(RefreshAllABEntries);
    });
    return renamed;
}

void DeleteAddressFolder(const std::string& name) {
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            FolderLock lock;
            std::error_code ec;
            // remove with an error code reports no error for a missing file, so deleting a folder
            // that is already gone changes nothing on disk.
            std::filesystem::remove(AddressFolderPath(name), ec);
            if (ec) throw ErrorFromSystemError(ec, AddressFolderPath(name));
        });
        proc.step(RefreshAllABEntries);
    });
}

}  // namespace orv::addressbook
