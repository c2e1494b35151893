/*
 * Maps the five standard folders to their exact keys and back, and answers which folders hold
 * unsent mail, hold sub-folders or list recipients.
 */
#include "store/standard_folders.h"

#include "core/helpers.h"

namespace orv {

const std::string& FolderKey(StandardFolder folder) {
    // In the order of the enum.
    static const std::array<std::string, kStandardFolders.size()> keys{"Inbox", "Outbox", "Drafts",
                                                                       "Sent", "Trash"};
    // The enum value is the index, so the array must list the keys in enum order.
    return keys[static_cast<std::size_t>(folder)];
}

std::optional<StandardFolder> StandardFolderOf(const std::string& key) {
    for (StandardFolder folder : kStandardFolders)
        if (key == FolderKey(folder)) return folder;
    return std::nullopt;
}

bool IsUnsent(StandardFolder folder) {
    return folder == StandardFolder::Outbox || folder == StandardFolder::Drafts;
}

bool IsUnsent(const std::string& key) {
    const std::optional<StandardFolder> folder = StandardFolderOf(key);
    // A key that is not a standard folder, a sub-folder's key included, is never unsent.
    return folder && IsUnsent(*folder);
}

bool HoldsSubFolders(StandardFolder folder) {
    return folder == StandardFolder::Inbox || folder == StandardFolder::Sent;
}

bool ListShowsRecipients(const std::string& base) {
    const std::string upper = UCase(base);
    // For example "Sent-Work" becomes "SENT-WORK", which starts with "SENT", so its list shows
    // recipients.
    for (StandardFolder folder :
         {StandardFolder::Sent, StandardFolder::Outbox, StandardFolder::Drafts})
        if (upper.starts_with(UCase(FolderKey(folder)))) return true;
    return false;
}

}  // namespace orv
