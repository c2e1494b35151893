// Compression writes the folder anew beside its old files and then swaps the new files in.
// Everything runs under the writers' lock, so no other process sees a step half done. The
// order of the steps lets one marker file tell, after a crash, which folder is the valid one:
//
// 1. Preparation: the surviving messages go to base.999 (data) and base.888 (index), both
//    written from empty and flushed to disk; then the data folder is flushed. The old files
//    are not touched.
// 2. Commit: the empty marker base.swap is created and the data folder flushed. From here on
//    the new files are the folder.
// 3. Swap: base.bak goes and base.001 becomes base.bak, base.999 becomes base.001; base.ibk
//    goes and base.idx becomes base.ibk, base.888 becomes base.idx; the data folder is
//    flushed, the marker removed, and the folder flushed once more.
//
// Recovery (RecoverCompression, run at start-up, before a folder is shown and before every
// compression): without the marker, any base.888 and base.999 are a preparation cut short and
// are deleted; the old files are whole. With the marker, the new files are complete and the
// swap is finished from wherever it stopped. Each of its steps can be told from the files
// present: while base.999 exists the data file is not yet swapped, and base.001 beside it is
// not yet moved to base.bak; the same holds for base.888 and base.idx. So recovery cut short
// by a crash is simply run again.
#include "store/folder_compression.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "core/desktop.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "store/folder_check.h"
#include "store/folder_file_set.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/message_batch.h"

namespace orv {

namespace {

constexpr std::int64_t kProgressEveryMs = 200;

std::string FolderFile(const std::string& base, const char* extension) {
    return DataPath(base + extension);
}

void RemoveIfThere(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowLastError(path);
}

void RenameOrThrow(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowLastError(from);
}

void FlushDataFolder() {
    FlushToDisk(DataFolder());
}

// A work file written from empty, front to back, and flushed to disk when finished.
class WorkFile {
  public:
    explicit WorkFile(std::string path)
        : path_(std::move(path)),
          fd_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
        if (fd_ < 0) ThrowLastError(path_);
    }
    ~WorkFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    std::int64_t size() const { return size_; }

    void append(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                ThrowLastError(path_);
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            size_ += n;
        }
    }

    void finish() {
        const int fd = std::exchange(fd_, -1);
        if (::fsync(fd) != 0) {
            ::close(fd);
            ThrowLastError(path_);
        }
        if (::close(fd) != 0) ThrowLastError(path_);
    }

  private:
    std::string path_;
    int fd_;
    std::int64_t size_ = 0;
};

// Puts the new file in place of the current one, which becomes the old one; nothing when the
// new file is no longer there (swapped before).
void SwapInFile(const std::string& newFile, const std::string& current, const std::string& old) {
    if (!FileExists(newFile)) return;
    if (FileExists(current)) {
        RemoveIfThere(old);
        RenameOrThrow(current, old);
    }
    RenameOrThrow(newFile, current);
}

// Step 3 of the comment above, from whatever point it had reached.
void SwapInNewFiles(const std::string& base) {
    SwapInFile(FolderFile(base, kNewDataExtension), DataFilePath(base),
               FolderFile(base, kOldDataExtension));
    SwapInFile(FolderFile(base, kNewIndexExtension), IndexPath(base),
               FolderFile(base, kOldIndexExtension));
    FlushDataFolder();
    RemoveIfThere(FolderFile(base, kSwapMarkerExtension));
    FlushDataFolder();
}

void CreateSwapMarker(const std::string& base) {
    WorkFile marker(FolderFile(base, kSwapMarkerExtension));
    marker.finish();
    FlushDataFolder();
}

// The progress in percent after record `number`: the records handled so far against the
// live messages the header counts; a folder that counts none shows 100.
int PercentDone(int number, std::int32_t liveCount) {
    if (liveCount <= 0) return 100;
    return static_cast<int>(
        std::min<std::int64_t>(100, static_cast<std::int64_t>(number - 1) * 100 / liveCount));
}

// Step 1: writes the survivors of the reviewed index into the work files.
void WriteWorkFiles(const std::string& base, const IndexFile& index, int records,
                    const CompressProgress& progress) {
    SaveMail header = index.record(1);
    const std::int32_t liveCount = header.number(field::NoRealMail);
    header.setText(field::Unused, "0");
    WorkFile newIndex(FolderFile(base, kNewIndexExtension));
    WorkFile newData(FolderFile(base, kNewDataExtension));
    newIndex.append(header.bytes().data(), kRecordSize);
    std::int64_t lastShown = desktop().tick();
    for (int number = kFirstMessageNumber; number < kFirstMessageNumber + records; ++number) {
        SaveMail record = index.record(number);
        if (!record.deleted()) {
            const std::string source = ReadMessageSource(base, number, record);
            record.setNumber(field::Start, static_cast<std::int32_t>(newData.size()));
            newData.append(source.data(), source.size());
            newIndex.append(record.bytes().data(), kRecordSize);
        }
        const std::int64_t now = desktop().tick();
        if (progress && now - lastShown > kProgressEveryMs) {
            lastShown = now;
            progress(PercentDone(number, liveCount));
        }
    }
    newData.finish();
    newIndex.finish();
    FlushDataFolder();
}

// Removes the work files of a preparation that failed; what cannot be removed now goes with
// the next recovery.
void RemoveWorkFiles(const std::string& base) {
    for (const char* extension : {kNewIndexExtension, kNewDataExtension}) {
        [[maybe_unused]] const bool removed = ::unlink(FolderFile(base, extension).c_str()) == 0;
    }
}

bool HasUnmarkedWorkFiles(const std::string& base) {
    return FileExists(FolderFile(base, kNewIndexExtension)) ||
           FileExists(FolderFile(base, kNewDataExtension));
}

bool DataFolderWritable() {
    return ::access(DataFolder().c_str(), W_OK) == 0;
}

bool IsWorkFileName(const std::string& name) {
    for (const char* extension : {kNewIndexExtension, kNewDataExtension, kSwapMarkerExtension})
        if (name.ends_with(extension)) return true;
    return false;
}

}  // namespace

std::string CompressingText(int percent) {
    return "Compressing folder (" + std::to_string(percent) + "%)...";
}

CompressOutcome CompressFolderFiles(const std::string& base, const CompressProgress& progress) {
    FolderLock lock;
    if (FolderIsReceiving(base)) return CompressOutcome::Receiving;
    RecoverCompression(base);
    const IndexFile index = LoadIndex(base);
    if (!index.exists) return CompressOutcome::Compressed;
    const IndexReview review = ReviewIndex(index, FileSizeOrZero(DataFilePath(base)));
    if (!review.damage.empty()) throw FolderDamageError(base, review.damage.front());
    // A folder without a data file gets an empty one, so that every swap moves both files.
    if (!FileExists(DataFilePath(base))) WorkFile(DataFilePath(base)).finish();
    try {
        WriteWorkFiles(base, index, review.kept, progress);
    } catch (const ProgramError&) {
        // A full disk: the old files are whole and stay the folder; the half-written work
        // files would only hold the room that is missing.
        RemoveWorkFiles(base);
        throw;
    }
    CreateSwapMarker(base);
    SwapInNewFiles(base);
    return CompressOutcome::Compressed;
}

bool RecoverCompression(const std::string& base) {
    const bool marked = FileExists(FolderFile(base, kSwapMarkerExtension));
    // Nothing to finish or undo (the usual case) needs no lock, so reading a folder on a
    // medium that cannot be written still works; there, work files left without the marker
    // stay too: the old files are whole and readers never look at the work files.
    if (!marked && !HasUnmarkedWorkFiles(base)) return false;
    if (!marked && !DataFolderWritable()) return false;
    FolderLock lock;
    if (FileExists(FolderFile(base, kSwapMarkerExtension))) {
        SwapInNewFiles(base);
        return true;
    }
    bool found = false;
    for (const char* extension : {kNewIndexExtension, kNewDataExtension}) {
        const std::string path = FolderFile(base, extension);
        if (!FileExists(path)) continue;
        RemoveIfThere(path);
        found = true;
    }
    if (found) FlushDataFolder();
    return found;
}

int RecoverAllCompressions() {
    std::vector<std::string> bases;
    for (const std::string& name : DataFolderFileNames()) {
        if (!IsWorkFileName(name)) continue;
        const std::string base = name.substr(0, name.rfind('.'));
        if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
    }
    int found = 0;
    for (const std::string& base : bases)
        if (RecoverCompression(base)) ++found;
    return found;
}

}  // namespace orv
