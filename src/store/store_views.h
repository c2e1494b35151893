// What the store tells the main window. The store reports data only: the structure of the
// folder tree it builds and changes, and the messages added to and removed from folders.
// Selection, focus and scrolling are the window's decisions; with no observer attached the
// store only changes the files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/view_slot.h"
#include "store/message_list_item.h"

namespace orv {

// The folder tree. Nodes are addressed by their keys: "root", "Inbox", "Outbox", "Drafts",
// "Sent", "Trash", and the base name for a sub-folder ("Inbox-Work").
class FolderTreeView {
  public:
    virtual ~FolderTreeView() = default;

    virtual bool hasNode(const std::string& key) const = 0;
    // The parent's key; "" for the root.
    virtual std::string parentKey(const std::string& key) const = 0;
    // Child keys in display order.
    virtual std::vector<std::string> childKeys(const std::string& key) const = 0;
    virtual std::string nodeText(const std::string& key) const = 0;

    // Adds a node as the last child of parentKey.
    virtual void addNode(const std::string& parentKey, const std::string& key,
                         const std::string& text, const std::string& image) = 0;
    // Removes the node with all its children.
    virtual void removeNode(const std::string& key) = 0;
    virtual void setNodeKey(const std::string& key, const std::string& newKey) = 0;
    virtual void setNodeText(const std::string& key, const std::string& text) = 0;
    // Sorts the node's children by their texts.
    virtual void sortChildren(const std::string& key) = 0;
    // Told once the node's text shows its folder's unread count anew; a window brings a
    // node with unread mail into view.
    virtual void nodeUnreadCounted(const std::string& key, std::int32_t unread) = 0;
};

// Told about every change to the messages of any folder, named by its base name. The main
// window shows the changes that concern the folder it lists.
class FolderContentsObserver {
  public:
    virtual ~FolderContentsObserver() = default;

    // A message was stored in the folder; item is its row in a message list.
    virtual void messageAdded(const std::string& folderBase, const MessageListItem& item) = 0;
    // Message `number` was deleted from the folder.
    virtual void messageRemoved(const std::string& folderBase, int number) = 0;
    // The folder's stored unread count changed.
    virtual void unreadCountChanged(const std::string& folderBase) = 0;
};

struct StoreViewSlots {
    ViewSlot<FolderContentsObserver> contents;
};

// The slots the main window attaches itself to.
StoreViewSlots& StoreViews();

}  // namespace orv
