/*
 * Checks the standard folder helpers. A folder's key maps back to that folder only with exactly
 * the same case and no extra text. IsUnsent holds only for exactly "Outbox" and "Drafts".
 * ListShowsRecipients is looser: it ignores case, and it accepts names beginning with "sent", such
 * as "Sentinel".
 */
#include "store/standard_folders.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(StandardFoldersTest, KeysNameTheirFoldersExactlyWithCase) {
    for (StandardFolder folder : kStandardFolders)
        EXPECT_EQ(StandardFolderOf(FolderKey(folder)), folder) << FolderKey(folder);
    for (const char* other : {"inbox", "OUTBOX", "Inbox-Work", "Sent-2003", "root", "", "Trash "})
        EXPECT_EQ(StandardFolderOf(other), std::nullopt) << other;
}

TEST(StandardFoldersTest, OnlyTheOutboxAndTheDraftsHoldUnsentMail) {
    EXPECT_TRUE(IsUnsent("Outbox"));
    EXPECT_TRUE(IsUnsent("Drafts"));
    for (const char* other : {"Inbox", "Sent", "Trash", "outbox", "Drafts-Old", "root"})
        EXPECT_FALSE(IsUnsent(other)) << other;
}

TEST(StandardFoldersTest, ListsOfTheUsersOwnMailShowRecipients) {
    for (const char* own : {"Sent", "Sent-2003", "sent", "Outbox", "OUTBOX", "Drafts", "Sentinel"})
        EXPECT_TRUE(ListShowsRecipients(own)) << own;
    for (const char* other : {"Inbox", "Inbox-Sent", "Trash", "root"})
        EXPECT_FALSE(ListShowsRecipients(other)) << other;
}

}  // namespace
}  // namespace orv
