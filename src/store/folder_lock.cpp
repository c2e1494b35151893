#include "store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/desktop.h"
#include "core/paths.h"
#include "core/program_error.h"

namespace orv {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(20);
constexpr std::int64_t kNoticeAfterMs = 1000;
const std::string kWaitingText = "Waiting for another ORVAN Mail process to finish writing mail...";

// The process's hold on the lock: one descriptor, the depth of nested holders, whether any
// holder asked for exclusive access, and whether what the holders read may be out of date.
struct Hold {
    std::recursive_mutex threads;
    int fd = -1;
    int depth = 0;
    bool exclusive = false;
    bool stale = false;
};

constexpr long kChangedMeanwhile = 75;
const std::string kChangedMeanwhileText =
    "Another ORVAN Mail process changed the mail folders while this one was reading them; "
    "nothing was written, try again";

Hold& TheHold() {
    static Hold hold;
    return hold;
}

// The lock file's descriptor. A reader in a data folder it cannot write to (a write-protected
// medium) reads without the lock: nobody can write there either.
int OpenLockFile(bool exclusive) {
    const std::string path = DataPath(kFolderLockFile);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && (exclusive || (errno != EROFS && errno != EACCES))) ThrowLastError(path);
    return fd;
}

// Takes the lock in the mode. Window events do not run meanwhile: they could start another
// store operation halfway through taking the lock. Other processes hold it only for single
// operations, so the wait is short.
void Acquire(int fd, bool exclusive) {
    const int operation = exclusive ? LOCK_EX : LOCK_SH;
    const std::int64_t t0 = desktop().tick();
    bool told = false;
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) ThrowLastError(DataPath(kFolderLockFile));
        if (!told && desktop().tick() - t0 >= kNoticeAfterMs) {
            desktop().StatusNotice(kWaitingText);
            told = true;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    if (told) desktop().StatusNotice("");
}

// The count of exclusive holds ever granted, kept in the lock file: a holder that compares it
// before and after a wait knows whether another process may have written meanwhile.
std::uint64_t WriterCount(int fd) {
    std::uint64_t count = 0;
    if (::pread(fd, &count, sizeof count, 0) != sizeof count) return 0;
    return count;
}

void CountWriter(int fd) {
    const std::uint64_t count = WriterCount(fd) + 1;
    if (::pwrite(fd, &count, sizeof count, 0) != sizeof count)
        ThrowLastError(DataPath(kFolderLockFile));
}

// A writer inside a reader: the shared hold becomes exclusive until the outermost holder lets
// go. flock(2) drops the shared lock before it grants the exclusive one, so another process
// may write in between; what the holders read is then out of date, and every write of this
// hold is refused rather than made from it.
void Upgrade(Hold& hold) {
    if (hold.fd < 0) hold.fd = OpenLockFile(true);
    const std::uint64_t before = WriterCount(hold.fd);
    Acquire(hold.fd, true);
    hold.exclusive = true;
    if (WriterCount(hold.fd) != before) hold.stale = true;
    CountWriter(hold.fd);
}

}  // namespace

FolderLock::FolderLock(Mode mode) {
    Hold& hold = TheHold();
    hold.threads.lock();
    const bool exclusive = mode == Mode::Exclusive;
    const bool outermost = hold.depth == 0;
    try {
        if (outermost) {
            hold.fd = OpenLockFile(exclusive);
            if (hold.fd >= 0) Acquire(hold.fd, exclusive);
            if (exclusive) CountWriter(hold.fd);
            hold.exclusive = exclusive;
        } else if (exclusive && !hold.exclusive) {
            Upgrade(hold);
        }
        if (exclusive && hold.stale) throw ProgramError(kChangedMeanwhile, kChangedMeanwhileText);
    } catch (...) {
        if (outermost && hold.fd >= 0) {
            ::close(hold.fd);
            hold.fd = -1;
        }
        hold.threads.unlock();
        throw;
    }
    ++hold.depth;
}

FolderLock::~FolderLock() {
    Hold& hold = TheHold();
    if (--hold.depth == 0) {
        if (hold.fd >= 0) ::close(hold.fd);  // closing the only descriptor releases the flock
        hold.fd = -1;
        hold.exclusive = false;
        hold.stale = false;
    }
    hold.threads.unlock();
}

}  // namespace orv
