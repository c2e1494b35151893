/*
 * Holds the folder tree as a map from key to node, where each node has its parent key, text, image
 * and ordered child keys. Parent and child links are updated together on add, remove and rekey.
 */
#include "store/folder_tree_model.h"

#include <algorithm>

#include "core/text_codec.h"

namespace orv {

const FolderTreeModel::Node* FolderTreeModel::node(const std::string& key) const {
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : &it->second;
}

bool FolderTreeModel::hasNode(const std::string& key) const {
    return node(key) != nullptr;
}

std::string FolderTreeModel::parentKey(const std::string& key) const {
    const Node* n = node(key);
    return n ? n->parent : "";
}

std::vector<std::string> FolderTreeModel::childKeys(const std::string& key) const {
    const Node* n = node(key);
    return n ? n->children : std::vector<std::string>{};
}

std::string FolderTreeModel::nodeText(const std::string& key) const {
    const Node* n = node(key);
    return n ? n->text : "";
}

void FolderTreeModel::addNode(const std::string& parentKey, const std::string& key,
                              const std::string& text, const std::string& image) {
    // A duplicate key is ignored. A parent that is not in the map leaves the node unlinked, which
    // is how the root is added.
    if (hasNode(key)) return;
    nodes_[key] = Node{parentKey, text, image, {}};
    if (auto it = nodes_.find(parentKey); it != nodes_.end()) it->second.children.push_back(key);
}

void FolderTreeModel::forget(const std::string& key) {
    auto it = nodes_.find(key);
    if (it == nodes_.end()) return;
    // Erases the whole subtree depth-first. The loop walks a copy of the child list.
    for (const std::string& child : std::vector<std::string>(it->second.children)) forget(child);
    nodes_.erase(key);
}

void FolderTreeModel::removeNode(const std::string& key) {
    // The parent is read before forget erases the node's record.
    const std::string parent = parentKey(key);
    forget(key);
    if (auto it = nodes_.find(parent); it != nodes_.end()) std::erase(it->second.children, key);
}

void FolderTreeModel::setNodeKey(const std::string& key, const std::string& newKey) {
    auto it = nodes_.find(key);
    // Does nothing when key is missing or newKey is taken. Children are re-pointed, and the
    // parent's list keeps the new key in the old key's position.
    if (it == nodes_.end() || hasNode(newKey)) return;
    Node moved = std::move(it->second);
    nodes_.erase(it);
    for (const std::string& child : moved.children) nodes_[child].parent = newKey;
    if (auto parent = nodes_.find(moved.parent); parent != nodes_.end())
        std::replace(parent->second.children.begin(), parent->second.children.end(), key, newKey);
    nodes_[newKey] = std::move(moved);
}

void FolderTreeModel::setNodeText(const std::string& key, const std::string& text) {
    if (auto it = nodes_.find(key); it != nodes_.end()) it->second.text = text;
}

void FolderTreeModel::sortChildren(const std::string& key) {
    auto it = nodes_.find(key);
    if (it == nodes_.end()) return;
    // Stable and case-insensitive on the shown text, unread count included. Equal texts keep their
    // insertion order.
    std::stable_sort(it->second.children.begin(), it->second.children.end(),
                     [&](const std::string& a, const std::string& b) {
                         return LowerCaseUtf8(nodes_.at(a).text) < LowerCaseUtf8(nodes_.at(b).text);
                     });
}

}  // namespace orv
