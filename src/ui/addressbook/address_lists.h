// The two lists of the address book window: the folder tree lstFolders, which takes dropped
// entries, and the entry list lvAddresses, whose selected items are dragged by their keys.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

namespace orv::ui {

// The data of an item: its key ("Main", a folder name, "Address" + record number).
inline constexpr int kItemKeyRole = Qt::UserRole;
std::string ItemKey(const QTreeWidgetItem* item);

class AddressFolderTree : public QTreeWidget {
    Q_OBJECT

  public:
    explicit AddressFolderTree(QWidget* parent = nullptr);

    // Entry keys dropped on the folder with that key.
    std::function<void(const std::vector<std::string>& keys, const std::string& folder)> dropped;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class AddressEntryList : public QTreeWidget {
    Q_OBJECT

  public:
    static inline const QString kEntryKeysMime = QStringLiteral("application/x-orvan-address-keys");

    explicit AddressEntryList(QWidget* parent = nullptr);

  protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

}  // namespace orv::ui
