// A folder tree kept in memory: the FolderTreeView for callers without a window (the
// command-line companion) and a faithful stand-in wherever a tree is needed without Qt.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "store/store_views.h"

namespace orv {

class FolderTreeModel : public FolderTreeView {
  public:
    struct Node {
        std::string parent;
        std::string text;
        std::string image;
        std::vector<std::string> children;
    };

    bool hasNode(const std::string& key) const override;
    std::string parentKey(const std::string& key) const override;
    std::vector<std::string> childKeys(const std::string& key) const override;
    std::string nodeText(const std::string& key) const override;
    void addNode(const std::string& parentKey, const std::string& key, const std::string& text,
                 const std::string& image) override;
    void removeNode(const std::string& key) override;
    void setNodeKey(const std::string& key, const std::string& newKey) override;
    void setNodeText(const std::string& key, const std::string& text) override;
    void sortChildren(const std::string& key) override;
    // The count is already in the node's text; nothing is on show to bring into view.
    void nodeUnreadCounted(const std::string&, std::int32_t) override {}

    const Node* node(const std::string& key) const;

  private:
    void forget(const std::string& key);

    std::map<std::string, Node> nodes_;
};

}  // namespace orv
