// The unique ids of one account's messages that a session must not fetch again: those that
// were stored and left on the server, those stored and deleted whose deletion the server has
// not yet made final (a session ended without QUIT puts them back), and those the server sent
// larger than it listed them, which are skipped from then on. They live in a small file per
// account in the data folder, written atomically. The file names the server and user it
// belongs to: an account key used again for another mailbox starts empty.
//
// An id is remembered in the same step that stores its message: before the store's commit it
// is written as pending, with where the message goes (MessagePlace); after the commit it is
// confirmed. A pending id found when the file is read counts as stored only when its folder
// holds the message (a question for the store, which the caller answers), so a session killed
// between the two steps neither fetches a stored message again nor skips one that was never stored.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "message/message_place.h"

namespace orv::pop3 {

// Whether the folder of a place holds exactly its message.
using FolderCheck = std::function<bool(const MessagePlace& place)>;

class UidMemory {
  public:
    // The remembered ids of the account (key) on that server for that user; a pending id
    // counts as stored when folderHolds says its folder holds the message.
    UidMemory(const std::string& accountKey, const std::string& server, const std::string& user,
              const FolderCheck& folderHolds);

    bool empty() const { return ids_.empty(); }
    // Whether the message of the id is stored (and not to be fetched again).
    bool contains(const std::string& id) const;
    // Whether the server sent the message of the id larger than it listed it.
    bool refused(const std::string& id) const;

    void add(const std::string& id);
    void addPending(const std::string& id, const MessagePlace& place);
    // The commit covering the pending ids succeeded, or failed.
    void confirmPending();
    void dropPending();
    void refuse(const std::string& id);
    void forget(const std::string& id);
    // Forgets every id the server no longer lists.
    void keepOnly(const std::vector<std::string>& serverIds);
    // Writes the file when something changed since it was read or last saved; throws
    // ProgramError when it cannot be written.
    void save();

    // The file of an account's ids.
    static std::string FilePath(const std::string& accountKey);

  private:
    enum class Kind { Stored, Pending, Refused };
    struct Entry {
        Kind kind = Kind::Stored;
        MessagePlace place;  // of a pending id
    };

    void read(const std::string& text, const FolderCheck& folderHolds);
    void setKind(const std::string& id, Kind kind);

    std::string path_;
    std::string owner_;  // the first line of the file: server and user
    std::map<std::string, Entry> ids_;
    bool changed_ = false;
};

}  // namespace orv::pop3
