/*
 * Keeps, in one data file per account, the POP3 unique ids a mailbox has already handed over, so
 * that they are not fetched again. The file opens with an owner line (server and user); each later
 * line is an id that is stored, refused, or pending with the place of its message (length, digest
 * and folder). Loading checks each pending place against the folder and drops ids whose message is
 * missing. Pending ids then either become plain with confirmPending or go away with dropPending.
 * save writes the file atomically, and only after something changed.
 */
#include "transport/pop3/uid_memory.h"

#include <charconv>
#include <unordered_set>

#include "core/atomic_file.h"
#include "core/helpers.h"
#include "core/paths.h"

namespace orv::pop3 {

namespace {

constexpr char kPendingWord[] = "pending";
constexpr char kRefusedWord[] = "refused";

// Line breaks in a server or user name must not split the owner line.
std::string OwnerLine(const std::string& server, const std::string& user) {
    // The server is trimmed and lowercased but the user is kept as given: " POP.Host" with "ann"
    // gives "pop.host\tann", so changes in the server's case still match the file.
    std::string owner = LCase(Trim(server)) + "\t" + user;
    for (char& c : owner) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return owner;
}

// The fields of a line separated by tabs, the last one taking the rest (a folder name).
std::vector<std::string> Fields(const std::string& line, std::size_t most) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Splits at most most-1 tabs. With most 5, "id\tpending\t120\tff\tIn\tBox" yields the folder
    // "In\tBox", tab intact.
    while (fields.size() + 1 < most) {
        const std::size_t tab = line.find('\t', from);
        if (tab == std::string::npos) break;
        fields.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    fields.push_back(line.substr(from));
    return fields;
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be a number: "12x" and "" both fail.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string UidMemory::FilePath(const std::string& accountKey) {
    return DataPath("uidl-" + accountKey + ".txt");
}

UidMemory::UidMemory(const std::string& accountKey, const std::string& server,
                     const std::string& user, const FolderCheck& folderHolds)
    : path_(FilePath(accountKey)), owner_(OwnerLine(server, user)) {
    std::string text;
    // A missing or unreadable file leaves the memory empty and unchanged, so nothing is written
    // until an id is added.
    if (!ReadWholeFile(path_, text)) return;
    const std::size_t firstLineEnd = text.find('\n');
    if (firstLineEnd == std::string::npos || text.compare(0, firstLineEnd, owner_) != 0) {
        // Ids of another mailbox: forgotten with the next save.
        changed_ = true;
        return;
    }
    // Starts after the owner line's '\n'; a file with no line end already failed the owner check.
    read(text.substr(firstLineEnd + 1), folderHolds);
}

// The lines after the owner: an id alone (stored), an id with "refused", or an id with
// "pending", the length, the digest in hexadecimal and the folder.
void UidMemory::read(const std::string& text, const FolderCheck& folderHolds) {
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::vector<std::string> fields = Fields(text.substr(from, end - from), 5);
        from = end + 1;
        // Blank lines, including the one after the final '\n', are skipped.
        if (fields[0].empty()) continue;
        Entry entry;
        if (fields.size() == 2 && fields[1] == kRefusedWord) {
            entry.kind = Kind::Refused;
        } else if (fields.size() == 5 && fields[1] == kPendingWord) {
            entry.place.folder = fields[4];
            changed_ = true;
            if (!ParseNumber(fields[2], entry.place.length) ||
                !ParseNumber(fields[3], entry.place.digest, 16) || !folderHolds(entry.place))
                continue;
        }
        ids_[fields[0]] = entry;
    }
}

bool UidMemory::contains(const std::string& id) const {
    const auto found = ids_.find(id);
    // Refused ids count as not held, so callers must ask refused() separately.
    return found != ids_.end() && found->second.kind != Kind::Refused;
}

bool UidMemory::refused(const std::string& id) const {
    const auto found = ids_.find(id);
    return found != ids_.end() && found->second.kind == Kind::Refused;
}

void UidMemory::setKind(const std::string& id, Kind kind) {
    Entry& entry = ids_[id];
    entry.kind = kind;
    // Clears any pending place, so a later save writes the id alone or with "refused".
    entry.place = {};
    changed_ = true;
}

void UidMemory::add(const std::string& id) {
    setKind(id, Kind::Stored);
}

void UidMemory::refuse(const std::string& id) {
    setKind(id, Kind::Refused);
}

void UidMemory::addPending(const std::string& id, const MessagePlace& place) {
    ids_[id] = {Kind::Pending, place};
    changed_ = true;
}

void UidMemory::confirmPending() {
    for (auto& [id, entry] : ids_) {
        if (entry.kind != Kind::Pending) continue;
        entry = {};
        changed_ = true;
    }
}

void UidMemory::dropPending() {
    // Sets changed_ only when at least one entry was removed.
    changed_ |=
        std::erase_if(ids_, [](const auto& id) { return id.second.kind == Kind::Pending; }) > 0;
}

void UidMemory::forget(const std::string& id) {
    changed_ |= ids_.erase(id) > 0;
}

void UidMemory::keepOnly(const std::vector<std::string>& serverIds) {
    const std::unordered_set<std::string> listed(serverIds.begin(), serverIds.end());
    // Forgets every id the server no longer lists, refused and pending ones included.
    changed_ |= std::erase_if(ids_, [&](const auto& id) { return !listed.contains(id.first); }) > 0;
}

void UidMemory::save() {
    if (!changed_) return;
    std::string text = owner_ + "\n";
    for (const auto& [id, entry] : ids_) {
        text += id;
        if (entry.kind == Kind::Refused) {
            text += std::string("\t") + kRefusedWord;
        } else if (entry.kind == Kind::Pending) {
            // to_chars writes at most 16 hex digits; the zeroed 17th byte ends the string for the
            // append.
            char digest[17] = {};
            std::to_chars(digest, digest + 16, entry.place.digest, 16);
            text += std::string("\t") + kPendingWord + "\t" + std::to_string(entry.place.length) +
                    "\t" + digest + "\t" + entry.place.folder;
        }
        text += "\n";
    }
    WriteFileAtomically(path_, text);
    // Reset even if the atomic write fails, so a failed save is not retried until the next change.
    changed_ = false;
}

}  // namespace orv::pop3
