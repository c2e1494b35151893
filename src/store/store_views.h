// The views the store keeps current: the main window's folder tree and message list. The
// window implements these interfaces and attaches itself to the slots; with nothing
// attached the store only changes the files.
#pragma once

#include <string>
#include <vector>

#include "core/view_slot.h"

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
    virtual void ensureVisible(const std::string& key) = 0;

    // The selected node's key, "" when nothing is selected.
    virtual std::string selectedKey() const = 0;
    virtual void selectNode(const std::string& key) = 0;
    virtual void focus() = 0;

    // Shows the folder of the node in the message list, as a click on the node does.
    virtual void showFolder(const std::string& key) = 0;
    // Empties the message view (the message text and its frame).
    virtual void clearMessageView() = 0;
};

// One row of the message list.
struct MessageListItem {
    std::string key;     // "Message" + message number
    std::string text;    // subject
    std::string icon;    // "MsgUnread", "MsgUnAttached", "MsgRead" or "MsgAttached"
    std::string sender;  // second column: From, or To in the Sent and Outbox folders
    std::string date;    // third column
    std::string rdate;   // fourth column
    std::string tag;     // Start + ";" + Length
    bool red = false;    // unread messages are shown in red (#FF0000)
    bool bold = false;
};

// The message list of the folder selected in the tree.
class MessageListView {
  public:
    virtual ~MessageListView() = default;

    virtual void addItem(const MessageListItem& item) = 0;
    // Sorts by the list's current sort column and order.
    virtual void sortItems() = 0;
    virtual int itemCount() const = 0;
    // The index of the item with that key, -1 when there is none.
    virtual int indexOfKey(const std::string& key) const = 0;
    // The selected (focused) item, -1 when none.
    virtual int selectedIndex() const = 0;
    virtual void removeItem(int index) = 0;
    // Selects the item at index and shows it; -1 selects nothing.
    virtual void selectItem(int index) = 0;
    virtual void focus() = 0;
};

struct StoreViewSlots {
    ViewSlot<FolderTreeView> tree;
    ViewSlot<MessageListView> list;
};

// The slots the main window attaches its views to.
StoreViewSlots& StoreViews();

}  // namespace orv
