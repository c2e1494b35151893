#include "transport/pop3/uid_memory.h"

#include "core/atomic_file.h"
#include "core/helpers.h"
#include "core/paths.h"

namespace orv::pop3 {

namespace {

// Line breaks in a server or user name must not split the owner line.
std::string OwnerLine(const std::string& server, const std::string& user) {
    std::string owner = LCase(Trim(server)) + "\t" + user;
    for (char& c : owner) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return owner;
}

}  // namespace

std::string UidMemory::FilePath(const std::string& accountKey) {
    return DataPath("uidl-" + accountKey + ".txt");
}

UidMemory::UidMemory(const std::string& accountKey, const std::string& server,
                     const std::string& user)
    : path_(FilePath(accountKey)), owner_(OwnerLine(server, user)) {
    std::string text;
    if (!ReadWholeFile(path_, text)) return;
    std::size_t from = text.find('\n');
    if (from == std::string::npos || text.compare(0, from, owner_) != 0) {
        // Ids of another mailbox: forgotten with the next save.
        changed_ = true;
        return;
    }
    ++from;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        if (end > from) ids_.insert(text.substr(from, end - from));
        from = end + 1;
    }
}

void UidMemory::add(const std::string& id) {
    if (ids_.insert(id).second) changed_ = true;
}

void UidMemory::keepOnly(const std::vector<std::string>& serverIds) {
    const std::unordered_set<std::string> listed(serverIds.begin(), serverIds.end());
    for (auto it = ids_.begin(); it != ids_.end();) {
        if (listed.count(*it) != 0) {
            ++it;
            continue;
        }
        it = ids_.erase(it);
        changed_ = true;
    }
}

void UidMemory::save() {
    if (!changed_) return;
    std::string text = owner_ + "\n";
    for (const std::string& id : ids_) text += id + "\n";
    WriteFileAtomically(path_, text);
    changed_ = false;
}

}  // namespace orv::pop3
