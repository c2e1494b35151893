// The store's lock. Every writer of the folder files (the program and orvmail-cli, whether
// they receive, apply rules, store a written message or keep folders) holds it exclusively
// while it changes them, so that two processes never interleave an append and a record; readers
// hold it shared, so they never see a record half written. One lock covers all folders: moving and
// copying touch two folders at once, and a single-user program gains nothing from finer locks.
//
// The lock is a flock(2) on a file in the data folder. It is re-entrant within a process: an
// operation built from smaller locked operations takes it once and nests freely. An operation
// that may write takes it exclusively from the start: a writer nested in a reader turns the
// shared hold exclusive, and when another process wrote in between (flock drops the shared
// lock before it grants the exclusive one) the nested writer is refused with error 75, since
// what the reader read is out of date.
#pragma once

namespace orv {

class FolderLock {
  public:
    enum class Mode { Shared, Exclusive };

    // Waits until the lock is granted; after a second the desktop is told what the program is
    // waiting for. Throws ProgramError when the lock file cannot be opened, or when a writer
    // nested in a reader finds that another process wrote since the reader began.
    explicit FolderLock(Mode mode = Mode::Exclusive);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};

// The name of the lock file in the data folder.
inline constexpr char kFolderLockFile[] = ".folders.lock";

}  // namespace orv
