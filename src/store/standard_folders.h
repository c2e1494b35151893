// The five folders every data folder has, directly below the root of the folder tree. A
// standard folder's key in the tree is also its base name, so its files are named after it.
// Keys are compared exactly, with case, as the folder files are named.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace orv {

enum class StandardFolder { Inbox, Outbox, Drafts, Sent, Trash };

// In the order they sit below the root.
inline constexpr std::array<StandardFolder, 5> kStandardFolders{
    StandardFolder::Inbox, StandardFolder::Outbox, StandardFolder::Drafts, StandardFolder::Sent,
    StandardFolder::Trash};

// "Inbox", "Outbox", "Drafts", "Sent" or "Trash": the folder's key and base name.
const std::string& FolderKey(StandardFolder folder);

// The standard folder whose key is exactly `key`; none for the root, a sub-folder or anything
// else.
std::optional<StandardFolder> StandardFolderOf(const std::string& key);

// The Outbox and the Drafts hold messages waiting to be sent: they keep full addresses, take
// only unsent mail and have no sub-folders.
bool IsUnsent(StandardFolder folder);
bool IsUnsent(const std::string& key);

// The Inbox and the Sent folder are the only ones with sub-folders.
bool HoldsSubFolders(StandardFolder folder);

// Whether a list of the folder shows the recipients of its messages instead of their
// senders: its base name begins with the key of the Sent folder, the Outbox or the Drafts,
// compared without case, so the Sent folder's sub-folders do too; their mail is the user's own.
bool ListShowsRecipients(const std::string& base);

}  // namespace orv
