// An observer of the folders' contents for tests: attached while it lives, it records every
// report of the store in order.
#pragma once

#include <string>
#include <vector>

#include "store/store_views.h"

namespace orv::test {

class RecordingObserver : public FolderContentsObserver {
  public:
    RecordingObserver() { StoreViews().contents.attach(this); }
    ~RecordingObserver() override { StoreViews().contents.detach(this); }
    RecordingObserver(const RecordingObserver&) = delete;
    RecordingObserver& operator=(const RecordingObserver&) = delete;

    // "added Inbox 2", "removed Inbox 2", "unread Inbox".
    std::vector<std::string> events;
    // The rows of the added messages.
    std::vector<MessageListItem> items;

    void messageAdded(const std::string& folderBase, const MessageListItem& item) override {
        events.push_back("added " + folderBase + " " + std::to_string(item.number));
        items.push_back(item);
    }
    void messageRemoved(const std::string& folderBase, int number) override {
        events.push_back("removed " + folderBase + " " + std::to_string(number));
    }
    void unreadCountChanged(const std::string& folderBase) override {
        events.push_back("unread " + folderBase);
    }
};

}  // namespace orv::test
