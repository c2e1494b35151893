#include "store/message_batch.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "core/error_convention.h"
#include "message/mail_addresses.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/folder_props.h"
#include "store/message_append.h"
#include "store/numbered_steps.h"
#include "store/saved_message.h"
#include "store/standard_folders.h"

namespace orv {

namespace {

// The header block of a source: all a list row needs when a field holds "[SMF]".
std::string HeaderBlock(const std::string& mail) {
    const std::size_t end = mail.find("\r\n\r\n");
    return end == std::string::npos ? mail : mail.substr(0, end + 4);
}

// The folder that holds a file, so a file created by the batch is in it after a crash too.
void FlushFolderOf(const std::string& path) {
    FlushToDisk(std::filesystem::path(path).parent_path().string());
}

// Folders with staged messages, each with the number of batches that staged them.
std::map<std::string, int>& ReceivingFolders() {
    static std::map<std::string, int> folders;
    return folders;
}

// Cuts the file back to `size` when it grew beyond it.
void CutBack(const std::string& path, std::int64_t size) {
    if (FileSizeOrZero(path) > size) TruncateFile(path, size);
}

}  // namespace

bool FolderIsReceiving(const std::string& base) {
    return ReceivingFolders().contains(base);
}

MessageBatch::~MessageBatch() {
    forgetStaged();
}

// A missing file has no identity: it differs from every file that exists.
MessageBatch::FileIdentity MessageBatch::IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        throw ErrorFromErrno(errno, path);
    }
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void MessageBatch::forgetStaged() {
    auto& receiving = ReceivingFolders();
    for (const auto& [folder, file] : touchedFolders_) {
        if (--receiving[folder] <= 0) receiving.erase(folder);
    }
    staged_.clear();
    touchedFolders_.clear();
    pendingBytes_ = 0;
}

// Appends a source to the folder's data file and returns where it starts.
std::int64_t MessageBatch::appendStaged(const std::string& folder, const std::string& source,
                                        bool createdFiles) {
    FolderLock lock;
    const bool known = touchedFolders_.contains(folder);
    if (known) restageIfReplaced(folder);
    const std::int64_t start = AppendSource(folder, source, Flush::Later);
    DataFile& file = touchedFolders_[folder];
    if (!known) {
        ++ReceivingFolders()[folder];
        file.identity = IdentityOf(DataFilePath(folder));
        file.sizeBefore = start;
        file.created = createdFiles;
    }
    file.end = start + static_cast<std::int64_t>(source.size());
    return start;
}

// Another process compressed the folder since its sources were staged: its new data file
// lacks them, so they are appended to it once more.
void MessageBatch::restageIfReplaced(const std::string& folder) {
    DataFile& file = touchedFolders_.at(folder);
    if (IdentityOf(DataFilePath(folder)) == file.identity) return;
    bool first = true;
    for (Staged& staged : staged_) {
        if (staged.folder != folder) continue;
        const std::int64_t start = AppendSource(folder, staged.source, Flush::Later);
        staged.record.setNumber(field::Start, static_cast<std::int32_t>(start));
        if (first) file.sizeBefore = start;
        first = false;
        file.end = start + static_cast<std::int64_t>(staged.source.size());
    }
    file.identity = IdentityOf(DataFilePath(folder));
    // The new file's entry may not be on the disk yet.
    file.created = true;
}

std::string MessageBatch::add(MailMessage& mailHeaders, const std::string& mail,
                              const std::string& destPath) {
    CallStack();
    NumberedSteps steps("Couldn't save message: ");
    Staged staged{destPath, {}, mailHeaders.Read == 0, mail};
    bool createdFiles = false;
    steps.run(1, [&] {
        if (!touchedFolders_.contains(destPath))
            createdFiles = !FileExists(IndexPath(destPath)) || !FileExists(DataFilePath(destPath));
        EnsureIndex(destPath);
    });
    steps.run(2, [&] {
        if (IsUnsent(destPath)) return;
        mailHeaders.From = GetRealName(mailHeaders.From);
        mailHeaders.To = GetRealName(mailHeaders.To);
    });
    steps.run(4, [&] {
        staged.record = RecordOf(mailHeaders);
        const std::int64_t start = appendStaged(destPath, mail, createdFiles);
        staged.record.setNumber(field::Start, static_cast<std::int32_t>(start));
        staged.record.setNumber(field::Length, static_cast<std::int32_t>(mail.size()));
    });
    if (!steps.error().empty()) return steps.error();
    pendingBytes_ += static_cast<std::int64_t>(mail.size());
    staged_.push_back(std::move(staged));
    return "";
}

std::string MessageBatch::commit() {
    CallStack();
    if (staged_.empty()) return "";
    NumberedSteps steps("Couldn't save message: ");
    std::vector<int> numbers;
    {
        FolderLock lock;
        std::map<std::string, std::int64_t> indexSizes;
        // The bytes first, then the records that point at them, then the records themselves.
        steps.run(1, [&] {
            bool createdFiles = false;
            for (const auto& [folder, file] : touchedFolders_) {
                restageIfReplaced(folder);
                indexSizes[folder] = FileSizeOrZero(IndexPath(folder));
                FlushToDisk(DataFilePath(folder));
                createdFiles = createdFiles || file.created;
            }
            // Files that existed before are in the folder already.
            if (createdFiles) FlushFolderOf(DataFilePath(touchedFolders_.begin()->first));
        });
        steps.run(2, [&] { writeRecords(numbers); });
        steps.run(3, [&] {
            for (const auto& [folder, file] : touchedFolders_) FlushToDisk(IndexPath(folder));
        });
        if (!steps.error().empty()) rollBack(indexSizes);
    }
    if (steps.error().empty()) reportCommitted(numbers);
    forgetStaged();
    return steps.error();
}

// Each folder's records go in one write, in the order they were staged.
void MessageBatch::writeRecords(std::vector<int>& numbers) {
    std::map<std::string, std::vector<std::size_t>> stagedOf;
    for (std::size_t i = 0; i < staged_.size(); ++i) stagedOf[staged_[i].folder].push_back(i);
    numbers.assign(staged_.size(), 0);
    std::map<std::string, int> unread;
    for (const auto& [folder, indices] : stagedOf) {
        std::vector<SaveMail> records;
        for (std::size_t i : indices) records.push_back(staged_[i].record);
        int number = AppendRecords(folder, records);
        for (std::size_t i : indices) {
            numbers[i] = number++;
            if (staged_[i].unread) ++unread[folder];
        }
    }
    // The header counts are caches that the folder view recomputes: failing to raise them
    // leaves the messages stored.
    try {
        for (const auto& [folder, count] : unread)
            unguarded::IncFolderProp(folder, "Unread", count);
    } catch (const ProgramError&) {
    }
}

// After a failed commit: every index loses the records this commit wrote (a torn one too),
// and every data file the staged sources, unless another process appended after them.
// What cannot be cut back stays as bytes no record points at.
void MessageBatch::rollBack(const std::map<std::string, std::int64_t>& indexSizes) {
    for (const auto& [folder, file] : touchedFolders_) {
        try {
            if (const auto size = indexSizes.find(folder); size != indexSizes.end())
                CutBack(IndexPath(folder), size->second);
            const std::string dataPath = DataFilePath(folder);
            if (IdentityOf(dataPath) == file.identity && FileSizeOrZero(dataPath) == file.end)
                TruncateFile(dataPath, file.sizeBefore);
        } catch (const ProgramError&) {
        }
    }
}

// The views learn of the messages once they are durable.
void MessageBatch::reportCommitted(const std::vector<int>& numbers) {
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        ReportMessageAdded(numbers[i], staged_[i].record, HeaderBlock(staged_[i].source),
                           staged_[i].folder);
    }
    for (const auto& [folder, file] : touchedFolders_) ReportUnreadCountChanged(folder);
}

}  // namespace orv
