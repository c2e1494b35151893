// The left panel of the main window: the folder tree with its buttons (New, Delete,
// Addresses), the maker logo and the splitter along its right edge. The tree is the store's
// FolderTreeView; what showing a folder or dropping onto it means is decided by the window.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <map>

#include "store/store_views.h"
#include "ui/theme/frame_pieces.h"

namespace orv::ui {

class BarButton;

// The tree control: keys, texts and images of the folder nodes, label editing, and drag and
// drop of messages and sub-folders.
class FolderTreeWidget : public QTreeWidget {
    Q_OBJECT

  public:
    // The mime type of a dragged folder: "Folder" + its base name.
    static const QString kFolderMime;

    explicit FolderTreeWidget(QWidget* parent = nullptr);

    QTreeWidgetItem* itemOfKey(const std::string& key) const;
    static std::string keyOf(const QTreeWidgetItem* item);
    void setItemKey(QTreeWidgetItem* item, const std::string& key);
    void forgetItem(QTreeWidgetItem* item);

    // Asked while dragging over a node, and on the drop (with Ctrl held or not).
    std::function<bool(const QMimeData*, const std::string& targetKey)> acceptsDrop;
    std::function<void(const QMimeData*, const std::string& targetKey, bool copy)> dropped;
    // Only sub-folders can be dragged.
    std::function<bool(const std::string& key)> canDrag;

  protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    std::string targetKeyAt(const QPoint& position) const;

    std::map<std::string, QTreeWidgetItem*> items_;
};

class FolderPanel : public QWidget, public FolderTreeView {
    Q_OBJECT

  public:
    explicit FolderPanel(QWidget* parent = nullptr);

    FolderTreeWidget* tree() const { return tvFolders_; }
    BarButton* newButton() const { return imNewFolder_; }
    BarButton* deleteButton() const { return imDeleteFolder_; }
    BarButton* addressesButton() const { return imAddresses_; }
    QWidget* logo() const { return imKL_; }
    QWidget* splitter() const { return imResizeFolders_; }

    // Starts editing the selected node's folder name (F2).
    void beginRename();

    // FolderTreeView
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
    // A folder with unread mail is brought into view, its parents opened.
    void nodeUnreadCounted(const std::string& key, std::int32_t unread) override;

    // The selected node's key, "" when nothing is selected.
    std::string selectedKey() const;
    void selectNode(const std::string& key);
    // Scrolls the node into view, opening its parents.
    void ensureVisible(const std::string& key);

  signals:
    // The splitter is dragged to a window x position, and released.
    void splitterDragged(int windowX);
    void splitterReleased();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void finishRename(QTreeWidgetItem* item);

    FolderTreeWidget* tvFolders_;
    BarButton* imNewFolder_;
    BarButton* imDeleteFolder_;
    BarButton* imAddresses_;
    QWidget* imKL_;
    FrameBar* imResizeFolders_;
    FrameBar* topBar_;
    std::string renaming_;
    int grabOffset_ = 0;
};

}  // namespace orv::ui
