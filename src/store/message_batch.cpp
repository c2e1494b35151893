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

}  // namespace

bool FolderIsReceiving(const std::string& base) {
    return ReceivingFolders().contains(base);
}

MessageBatch::~MessageBatch() {
    forgetStaged();
}

MessageBatch::FileIdentity MessageBatch::IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw ErrorFromErrno(errno, path);
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void MessageBatch::checkDataFilesUnchanged() const {
    for (const auto& [folder, identity] : touchedFolders_) {
        if (IdentityOf(DataFilePath(folder)) != identity)
            throw ProgramError(err::PathFileAccessError,
                               "the folder " + folder + " was compressed while receiving mail");
    }
}

void MessageBatch::forgetStaged() {
    auto& receiving = ReceivingFolders();
    for (const auto& [folder, identity] : touchedFolders_) {
        if (--receiving[folder] <= 0) receiving.erase(folder);
    }
    staged_.clear();
    touchedFolders_.clear();
    pendingBytes_ = 0;
}

std::string MessageBatch::add(MailMessage& mailHeaders, const std::string& mail,
                              const std::string& destPath) {
    CallStack();
    NumberedSteps steps("Couldn't save message: ");
    Staged staged{destPath, {}, mailHeaders.Read == 0, {}};
    FileIdentity dataFile;
    steps.run(1, [&] { EnsureIndex(destPath); });
    steps.run(2, [&] {
        if (KeepsFullAddresses(destPath)) return;
        mailHeaders.From = GetRealName(mailHeaders.From);
        mailHeaders.To = GetRealName(mailHeaders.To);
    });
    steps.run(4, [&] {
        staged.record = RecordOf(mailHeaders);
        FolderLock lock;
        const std::int64_t start = AppendSource(destPath, mail, Flush::Later);
        dataFile = IdentityOf(DataFilePath(destPath));
        staged.record.setNumber(field::Start, static_cast<std::int32_t>(start));
        staged.record.setNumber(field::Length, static_cast<std::int32_t>(mail.size()));
        staged.listSource = HeaderBlock(mail);
    });
    if (!steps.error().empty()) return steps.error();
    if (auto [it, added] = touchedFolders_.emplace(destPath, dataFile); added) {
        ++ReceivingFolders()[destPath];
    } else if (it->second != dataFile) {
        return "Couldn't save message: the folder " + destPath +
               " was compressed while receiving mail";
    }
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
        // The bytes first, then the records that point at them, then the records themselves.
        steps.run(1, [&] {
            checkDataFilesUnchanged();
            for (const auto& [folder, identity] : touchedFolders_)
                FlushToDisk(DataFilePath(folder));
            FlushFolderOf(DataFilePath(touchedFolders_.begin()->first));
        });
        steps.run(2, [&] {
            for (const Staged& staged : staged_) {
                numbers.push_back(AppendRecord(staged.folder, staged.record));
            }
        });
        steps.run(3, [&] {
            for (const auto& [folder, identity] : touchedFolders_) FlushToDisk(IndexPath(folder));
        });
        steps.run(4, [&] {
            for (const Staged& staged : staged_) {
                if (staged.unread) unguarded::IncFolderProp(staged.folder, "Unread", 1);
            }
        });
    }
    if (steps.error().empty()) reportCommitted(numbers);
    forgetStaged();
    return steps.error();
}

// The views learn of the messages once they are durable.
void MessageBatch::reportCommitted(const std::vector<int>& numbers) {
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        ReportMessageAdded(numbers[i], staged_[i].record, staged_[i].listSource, staged_[i].folder);
    }
    for (const auto& [folder, identity] : touchedFolders_) ReportUnreadCountChanged(folder);
}

}  // namespace orv
