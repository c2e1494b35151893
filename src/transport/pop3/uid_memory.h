// The unique ids of the messages of one account that were fetched, stored and left on the
// server, so that later sessions (also after a restart) do not fetch them again. They live in
// a small file per account in the data folder, written atomically. The file names the server
// and user it belongs to: an account key used again for another mailbox starts empty.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace orv::pop3 {

class UidMemory {
  public:
    // The remembered ids of the account (key) on that server for that user.
    UidMemory(const std::string& accountKey, const std::string& server, const std::string& user);

    bool empty() const { return ids_.empty(); }
    bool contains(const std::string& id) const { return ids_.count(id) != 0; }
    void add(const std::string& id);
    // Forgets every id the server no longer lists.
    void keepOnly(const std::vector<std::string>& serverIds);
    // Writes the file when something changed since it was read or last saved; throws
    // ProgramError when it cannot be written.
    void save();

    // The file of an account's ids.
    static std::string FilePath(const std::string& accountKey);

  private:
    std::string path_;
    std::string owner_;  // the first line of the file: server and user
    std::unordered_set<std::string> ids_;
    bool changed_ = false;
};

}  // namespace orv::pop3
