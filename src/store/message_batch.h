// Saving many messages with one flush per group instead of one per message, for receiving
// and other bulk work. add() appends each source to its folder's data file and keeps its
// record; commit() flushes the data files, then appends the records and flushes the indexes,
// and only then reports the messages to the views. A crash before commit() returns leaves
// unused bytes at the end of data files (and possibly records pointing past a data file's
// end, which reading drops), never a record whose bytes are missing. A commit that fails
// (a full disk) cuts the files back to their sizes before it: no torn record, nothing half
// visible.
//
// While a batch holds staged messages for a folder, the folder is marked as receiving in this
// process (FolderIsReceiving), so that compression leaves it alone. A compression by another
// process puts a new data file in place; the batch notices the new file and appends the
// staged sources to it once more before it writes records pointing into it.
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
    // no message staged since the last commit counts as saved, and the folders' files are as
    // they were before the batch staged them.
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

    // The data file a folder's staged sources went to, and the part of it they fill.
    struct DataFile {
        FileIdentity identity;
        std::int64_t sizeBefore = 0;  // its size before the first staged source
        std::int64_t end = 0;         // its size after the last staged source
        bool created = false;         // the batch created the folder's index or data file
    };

    std::int64_t appendStaged(const std::string& folder, const std::string& source,
                              bool createdFiles);
    void restageIfReplaced(const std::string& folder);
    void writeRecords(std::vector<int>& numbers);
    void rollBack(const std::map<std::string, std::int64_t>& indexSizes);
    void reportCommitted(const std::vector<int>& numbers);
    void forgetStaged();

    struct Staged {
        std::string folder;
        SaveMail record;
        bool unread = false;
        // The whole source: a compression by another process may drop the staged bytes, and
        // they are appended once more then.
        std::string source;
    };
    std::vector<Staged> staged_;
    std::map<std::string, DataFile> touchedFolders_;
    std::int64_t pendingBytes_ = 0;
};

// Whether a batch of this process holds staged messages for the folder that are not yet
// committed.
bool FolderIsReceiving(const std::string& base);

}  // namespace orv
