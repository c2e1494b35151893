// Saving many messages with one flush per group instead of one per message, for receiving
// and other bulk work. add() appends each source to its folder's data file and keeps its
// record; commit() flushes the data files, then appends the records and flushes the indexes,
// and only then reports the messages to the views. A crash before commit() returns leaves
// unused bytes at the end of data files (and possibly records pointing past a data file's
// end, which reading drops), never a record whose bytes are missing.
//
// While a batch holds staged messages for a folder, the folder is marked as receiving in this
// process (FolderIsReceiving), so that compression leaves it alone. A compression by another
// process moves the data file away; commit() notices the new file and fails instead of
// writing records that would point into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "message/mail_message.h"
#include "store/save_mail.h"

namespace orv {

class MessageBatch {
  public:
    MessageBatch() = default;
    ~MessageBatch();
    MessageBatch(const MessageBatch&) = delete;
    MessageBatch& operator=(const MessageBatch&) = delete;

    // Stages the message for folder destPath as SaveMsg would store it (outside the Outbox
    // and Drafts, From and To become display names). "" or SaveMsg's error text.
    std::string add(MailMessage& mailHeaders, const std::string& mail, const std::string& destPath);
    // Makes every staged message durable and visible. "" or the error text; after a failure
    // no message staged since the last commit counts as saved.
    std::string commit();

    std::size_t pendingMessages() const { return staged_.size(); }
    std::int64_t pendingBytes() const { return pendingBytes_; }

  private:
    // A data file as the file system knows it, to tell whether it was replaced meanwhile.
    struct FileIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static FileIdentity IdentityOf(const std::string& path);

    void reportCommitted(const std::vector<int>& numbers);
    void checkDataFilesUnchanged() const;
    void forgetStaged();

    struct Staged {
        std::string folder;
        SaveMail record;
        bool unread = false;
        std::string listSource;  // enough of the source for the list row's "[SMF]" fields
    };
    std::vector<Staged> staged_;
    // The data file each folder's staged bytes were appended to.
    std::map<std::string, FileIdentity> touchedFolders_;
    std::int64_t pendingBytes_ = 0;
};

// Whether a batch of this process holds staged messages for the folder that are not yet
// committed.
bool FolderIsReceiving(const std::string& base);

}  // namespace orv
