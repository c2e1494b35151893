/*
 * Shows the mail folder tree and the panel around it. FolderTreeWidget stores each node's store
 * key in the item's data and in a key-to-item map, so the panel's methods find nodes by key rather
 * than by item. Drag and drop goes through three callbacks: canDrag decides whether a drag may
 * start, acceptsDrop judges each hover, and dropped carries out the drop. FolderPanel places the
 * tree, the logo and the buttons by hand, turns mouse drags on its splitter bar into signals, and
 * runs in-place renaming from beginRename to finishRename, which hands the new name to
 * RenameFolderCommand.
 */
#include "ui/main_window/folder_panel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include "store/folder_commands.h"
#include "store/folder_tree.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/list_icons.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

// A node's folder key, kept as its bytes: an identifier of the store, not text to show.
constexpr int kKeyRole = Qt::UserRole;
// Layout sizes in pixels.
constexpr int kButtonHeight = 28;
constexpr int kGap = 4;
constexpr int kSplitterWidth = 8;
constexpr int kTopBarHeight = 14;

}  // namespace

// The only format the tree puts into a drag and declares for drops.
const QString FolderTreeWidget::kFolderMime = QStringLiteral("application/x-orvan-mail-folder");

FolderTreeWidget::FolderTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("tvFolders"));
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With no edit triggers, editing opens only through the explicit editItem call in beginRename.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setIndentation(16);
    setStyleSheet(
        QStringLiteral(
            "QTreeWidget { background: black; color: white; outline: 0; }"
            "QTreeWidget::item:selected { background: #9F98FF; color: black; }"
            "QLineEdit { background: black; color: #F6D876; border: 1px solid #9F98FF; }") +
        FocusFrameStyle(QStringLiteral("QTreeWidget")));
}

// An unknown or empty key gives nullptr.
QTreeWidgetItem* FolderTreeWidget::itemOfKey(const std::string& key) const {
    auto found = items_.find(key);
    return found == items_.end() ? nullptr : found->second;
}

// A null item gives an empty key, so a top-level item's parent reads as "".
std::string FolderTreeWidget::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kKeyRole).toByteArray().toStdString() : std::string();
}

// The old key's entry is erased first so a re-keyed item is found only under its new key; a key
// already held by another item is taken over by this one.
void FolderTreeWidget::setItemKey(QTreeWidgetItem* item, const std::string& key) {
    items_.erase(keyOf(item));
    item->setData(0, kKeyRole, QByteArray::fromStdString(key));
    items_[key] = item;
}

// The whole subtree's keys are dropped, because deleting an item also deletes its children and
// would leave their pointers in the map.
void FolderTreeWidget::forgetItem(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) forgetItem(item->child(i));
    items_.erase(keyOf(item));
}

// Only the first given item goes into the drag; the payload is "Folder" followed by its key bytes.
QMimeData* FolderTreeWidget::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    mime->setData(kFolderMime, QByteArray::fromStdString("Folder" + keyOf(items.first())));
    return mime;
}

QStringList FolderTreeWidget::mimeTypes() const {
    return {kFolderMime};
}

// With no canDrag callback, or when it refuses the current item's key, no drag starts at all.
void FolderTreeWidget::startDrag(Qt::DropActions actions) {
    if (canDrag && canDrag(keyOf(currentItem()))) QTreeWidget::startDrag(actions);
}

std::string FolderTreeWidget::targetKeyAt(const QPoint& position) const {
    return keyOf(itemAt(position));
}

// Every drag is accepted on entry so move events keep arriving; the real check happens per
// position in dragMoveEvent.
void FolderTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

// Empty space under the pointer gives an empty key and the drop is refused; Ctrl turns a move into
// a copy.
void FolderTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    const std::string target = targetKeyAt(event->position().toPoint());
    const bool valid = !target.empty() && acceptsDrop && acceptsDrop(event->mimeData(), target);
    if (valid) {
        event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction
                                                                        : Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FolderTreeWidget::dropEvent(QDropEvent* event) {
    const std::string target = targetKeyAt(event->position().toPoint());
    // Without a target or a dropped callback the drop is refused.
    if (target.empty() || !dropped) return event->ignore();
    const bool copy = event->modifiers() & Qt::ControlModifier;
    // Were the action left as Move, the view would remove the dragged item itself once the drag
    // finished.
    event->setDropAction(Qt::IgnoreAction);  // the drop itself moves the data
    event->accept();
    dropped(event->mimeData(), target, copy);
}

FolderPanel::FolderPanel(QWidget* parent)
    : QWidget(parent),
      tvFolders_(new FolderTreeWidget(this)),
      imNewFolder_(new BarButton(QStringLiteral("New"), this)),
      imDeleteFolder_(new BarButton(QStringLiteral("Delete"), this)),
      imAddresses_(new BarButton(QStringLiteral("Addresses"), this)),
      imKL_(new ProgramLogo(this)),
      imResizeFolders_(new FrameBar(palette::lilac, this)),
      topBar_(new FrameBar(palette::lilac, this, Qt::LeftEdge)) {
    imNewFolder_->setObjectName(QStringLiteral("imNewFolder"));
    imNewFolder_->setFillColor(palette::lilac);
    imNewFolder_->setEnds(BarButton::Ends::RoundLeft);
    imDeleteFolder_->setObjectName(QStringLiteral("imDeleteFolder"));
    imDeleteFolder_->setFillColor(palette::red);
    imAddresses_->setObjectName(QStringLiteral("imAddresses"));
    imAddresses_->setFillColor(palette::peach);
    imAddresses_->setEnds(BarButton::Ends::RoundRight);
    for (BarButton* button : {imNewFolder_, imDeleteFolder_, imAddresses_})
        button->setCaptionPoints(14);
    imKL_->setObjectName(QStringLiteral("imKL"));
    imKL_->setCursor(Qt::PointingHandCursor);
    imResizeFolders_->setObjectName(QStringLiteral("imResizeFolders"));
    imResizeFolders_->setCursor(Qt::SplitHCursor);
    // The panel filters the splitter bar's mouse events so it can turn them into splitter signals.
    imResizeFolders_->installEventFilter(this);
    // Any text change fires itemChanged, so every method here that sets texts blocks the tree's
    // signals, leaving finishRename only the user's edits.
    connect(tvFolders_, &QTreeWidget::itemChanged, this, &FolderPanel::finishRename);
}

// Example for 300×500: treeWidth is 288, the buttons sit at y 472, the tree spans y 18 to 416, the
// logo sits at (188, 420), the buttons start at x 0, 97 and 194, and the splitter at x 292.
void FolderPanel::resizeEvent(QResizeEvent*) {
    const int treeWidth = width() - kSplitterWidth - kGap;
    topBar_->setGeometry(0, 0, treeWidth, kTopBarHeight);
    const int buttonsY = height() - kButtonHeight;
    const int logoHeight = 48;
    const int treeBottom = buttonsY - logoHeight - 2 * kGap;
    tvFolders_->setGeometry(0, kTopBarHeight + kGap, treeWidth, treeBottom - kTopBarHeight - kGap);
    imKL_->setGeometry(treeWidth - 100, treeBottom + kGap, 100, logoHeight);
    const int third = (treeWidth - 2 * kGap) / 3;
    imNewFolder_->setGeometry(0, buttonsY, third, kButtonHeight);
    imDeleteFolder_->setGeometry(third + kGap, buttonsY, third, kButtonHeight);
    // The last button takes the rounding remainder, so the row ends exactly at treeWidth.
    imAddresses_->setGeometry(2 * (third + kGap), buttonsY, treeWidth - 2 * (third + kGap),
                              kButtonHeight);
    imResizeFolders_->setGeometry(width() - kSplitterWidth, 0, kSplitterWidth, height());
}

bool FolderPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != imResizeFolders_) return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The offset is the distance from the press to the bar's right edge: pressing at x 3
            // of the 8-pixel bar gives 5, so the pointer at window x 200 reports 205, where the
            // right edge follows.
            grabOffset_ = imResizeFolders_->width() - static_cast<int>(mouse->position().x());
            return true;
        case QEvent::MouseMove:
            if (mouse->buttons() & Qt::LeftButton) {
                const QPoint inWindow =
                    imResizeFolders_->mapTo(window(), mouse->position().toPoint());
                emit splitterDragged(inWindow.x() + grabOffset_);
            }
            // All mouse events on the bar are consumed, so the bar itself never sees them.
            return true;
        case QEvent::MouseButtonRelease:
            emit splitterReleased();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void FolderPanel::beginRename() {
    QTreeWidgetItem* item = tvFolders_->currentItem();
    if (!item) return;
    // The key is remembered so that finishRename can tell this edit apart from other item changes.
    renaming_ = FolderTreeWidget::keyOf(item);
    const QSignalBlocker quiet(tvFolders_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The editor starts from the bare folder name, without the unread count shown in the tree; the
    // root shows the fixed program name instead.
    item->setText(0, FromUtf8(FolderNameOf(renaming_ == kRootKey ? "ORVAN Mail" : renaming_)));
    tvFolders_->editItem(item);
}

void FolderPanel::finishRename(QTreeWidgetItem* item) {
    // renaming_ is cleared before the command runs, so an item change fired during it is not taken
    // as a second rename.
    if (renaming_.empty() || FolderTreeWidget::keyOf(item) != renaming_) return;
    const std::string key = renaming_;
    renaming_.clear();
    const std::string newText = ToUtf8(item->text(0));
    // The parent key is read before the command because the node's new key is built from it below.
    const std::string parent = parentKey(key);
    const bool renamed = RenameFolderCommand(*this, key, newText);
    const QSignalBlocker quiet(tvFolders_);
    // The root gets its fixed text back whatever the command did.
    if (key == kRootKey) {
        item->setText(0, QStringLiteral("ORVAN Mail"));
        return;
    }
    // The node shows its name with the unread count again, under whichever key it has now.
    UpdateUnreadMail(*this, renamed ? parent + "-" + newText : key);
}

bool FolderPanel::hasNode(const std::string& key) const {
    return tvFolders_->itemOfKey(key) != nullptr;
}

// Both a top-level node and an unknown key give an empty parent key.
std::string FolderPanel::parentKey(const std::string& key) const {
    QTreeWidgetItem* item = tvFolders_->itemOfKey(key);
    return item ? FolderTreeWidget::keyOf(item->parent()) : std::string();
}

// Direct children only, in their tree order; an unknown key gives an empty list.
std::vector<std::string> FolderPanel::childKeys(const std::string& key) const {
    std::vector<std::string> keys;
    if (QTreeWidgetItem* item = tvFolders_->itemOfKey(key))
        for (int i = 0; i < item->childCount(); ++i)
            keys.push_back(FolderTreeWidget::keyOf(item->child(i)));
    return keys;
}

std::string FolderPanel::nodeText(const std::string& key) const {
    QTreeWidgetItem* item = tvFolders_->itemOfKey(key);
    return item ? ToUtf8(item->text(0)) : std::string();
}

// An unknown or empty parent key puts the node at the top level; signals are blocked so
// finishRename is not triggered.
void FolderPanel::addNode(const std::string& parentKey, const std::string& key,
                          const std::string& text, const std::string& image) {
    const QSignalBlocker quiet(tvFolders_);
    QTreeWidgetItem* parent = tvFolders_->itemOfKey(parentKey);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvFolders_);
    item->setText(0, FromUtf8(text));
    item->setIcon(0, ListImage(image));
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    tvFolders_->setItemKey(item, key);
}

void FolderPanel::removeNode(const std::string& key) {
    QTreeWidgetItem* item = tvFolders_->itemOfKey(key);
    if (!item) return;
    // The map entries go before the delete so no stale pointers remain in it.
    tvFolders_->forgetItem(item);
    delete item;
}

void FolderPanel::setNodeKey(const std::string& key, const std::string& newKey) {
    if (QTreeWidgetItem* item = tvFolders_->itemOfKey(key)) tvFolders_->setItemKey(item, newKey);
}

void FolderPanel::setNodeText(const std::string& key, const std::string& text) {
    const QSignalBlocker quiet(tvFolders_);
    if (QTreeWidgetItem* item = tvFolders_->itemOfKey(key)) item->setText(0, FromUtf8(text));
}

// Sorting compares the shown texts, which may include unread counts.
void FolderPanel::sortChildren(const std::string& key) {
    if (QTreeWidgetItem* item = tvFolders_->itemOfKey(key))
        item->sortChildren(0, Qt::AscendingOrder);
}

void FolderPanel::nodeUnreadCounted(const std::string& key, std::int32_t unread) {
    // Only a positive count scrolls; zero or less leaves the view as it is.
    if (unread > 0) ensureVisible(key);
}

// Empty when no node is current.
std::string FolderPanel::selectedKey() const {
    return FolderTreeWidget::keyOf(tvFolders_->currentItem());
}

void FolderPanel::selectNode(const std::string& key) {
    if (QTreeWidgetItem* item = tvFolders_->itemOfKey(key)) tvFolders_->setCurrentItem(item);
}

void FolderPanel::ensureVisible(const std::string& key) {
    // An unknown key leaves the view unchanged.
    if (QTreeWidgetItem* item = tvFolders_->itemOfKey(key)) tvFolders_->scrollToItem(item);
}

}  // namespace orv::ui
