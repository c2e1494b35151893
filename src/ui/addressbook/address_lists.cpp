/*
 * Implements dragging entries from the entry list onto folders in the tree, using a private MIME
 * type whose payload is the dragged items' keys joined by newlines. The entry list writes that
 * payload in mimeData. The tree accepts only drags that carry it, and on a drop it decodes the
 * keys and passes them, with the target folder's key, to the dropped callback its owner sets. Both
 * lists keep each item's key in kItemKeyRole.
 */
#include "ui/addressbook/address_lists.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>

#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

// Empty parts are skipped, so an empty payload gives no keys: "Address3\nAddress7" gives
// {"Address3", "Address7"}.
std::vector<std::string> KeysOf(const QMimeData* mime) {
    std::vector<std::string> keys;
    const QString text = QString::fromUtf8(mime->data(AddressEntryList::kEntryKeysMime));
    for (const QString& key : text.split(u'\n', Qt::SkipEmptyParts)) keys.push_back(ToUtf8(key));
    return keys;
}

}  // namespace

std::string ItemKey(const QTreeWidgetItem* item) {
    // A null item gives "".
    return item ? ToUtf8(item->data(0, kItemKeyRole).toString()) : std::string();
}

AddressFolderTree::AddressFolderTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("lstFolders"));
    setHeaderHidden(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Only the edit key starts renaming, not clicks.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
}

void AddressFolderTree::dragEnterEvent(QDragEnterEvent* event) {
    // Entering anywhere is accepted; dragMoveEvent then narrows the drop to positions over an
    // item.
    if (event->mimeData()->hasFormat(AddressEntryList::kEntryKeysMime))
        event->acceptProposedAction();
}

void AddressFolderTree::dragMoveEvent(QDragMoveEvent* event) {
    // Over empty space the move is ignored, so no drop is offered there.
    const bool onFolder = itemAt(event->position().toPoint()) != nullptr;
    if (onFolder && event->mimeData()->hasFormat(AddressEntryList::kEntryKeysMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void AddressFolderTree::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // A drop on empty space, or with no callback set, is not accepted.
    if (!target || !dropped) return;
    event->acceptProposedAction();
    dropped(KeysOf(event->mimeData()), ItemKey(target));
}

AddressEntryList::AddressEntryList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("lvAddresses"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("E-Mail address")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    // The list starts drags but takes no drops, so entries cannot be dropped back onto it.
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    header()->setStretchLastSection(true);
    // Headers are not clickable, so clicking a header does not change the order the code fills in.
    header()->setSectionsClickable(false);
}

QStringList AddressEntryList::mimeTypes() const {
    return {kEntryKeysMime};
}

QMimeData* AddressEntryList::mimeData(const QList<QTreeWidgetItem*>& items) const {
    QStringList keys;
    for (const QTreeWidgetItem* item : items) keys.append(item->data(0, kItemKeyRole).toString());
    auto* mime = new QMimeData;
    // Qt's drag machinery takes ownership of the returned QMimeData.
    mime->setData(kEntryKeysMime, keys.join(u'\n').toUtf8());
    return mime;
}

}  // namespace orv::ui
