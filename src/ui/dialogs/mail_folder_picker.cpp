/*
 * Shows the folder tree as a modal picker and decides whether "OK" may accept the current node.
 * buildTree copies a FolderTreeModel built without the Trash into QTreeWidget items, each carrying
 * its node's key under kKeyRole; selectNode and selectedKey find and read nodes by that key.
 * selectionChanged recomputes the enabled state of OK's caption from FolderRefused whenever the
 * current item or the notAllowed list changes. okClick reads that state back before accepting. The
 * constructor tries to select the Inbox node, so the picker normally opens on a folder.
 */
#include "ui/dialogs/mail_folder_picker.h"

#include <QLabel>
#include <QTreeWidget>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "store/folder_tree.h"
#include "store/folder_tree_model.h"
#include "store/standard_folders.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr double kIntroPoints = 16;
constexpr double kTreePoints = 14;

// Builds the item for key and, depth first, the items of all its children in the model's order.
// The key is stored on every item so a selection maps back to the store.
QTreeWidgetItem* AddItems(const FolderTreeModel& model, const std::string& key,
                          const MailFolderPicker::NodeImages& images) {
    const FolderTreeModel::Node* node = model.node(key);
    auto* item = new QTreeWidgetItem(QStringList{FromUtf8(node->text)});
    item->setData(0, kKeyRole, FromUtf8(key));
    // Without an images function the items get no icons.
    if (images) item->setIcon(0, images(node->image));
    for (const std::string& child : node->children) item->addChild(AddItems(model, child, images));
    return item;
}

void ExpandAll(QTreeWidgetItem* item) {
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) ExpandAll(item->child(i));
}

}  // namespace

bool FolderRefused(const std::string& key, const std::string& notAllowed,
                   const std::string& mainSelectedKey) {
    // The root and the main window's folder are refused before the list is looked at.
    if (key == kRootKey || key == mainSelectedKey) return true;
    std::size_t start = 0;
    // The "<=" lets the loop reach the piece after the last ";". For "a;b" it visits "a" then "b";
    // start then becomes size + 1 and the loop ends. A trailing ";" yields an empty piece.
    while (start <= notAllowed.size()) {
        std::size_t end = notAllowed.find(';', start);
        if (end == std::string::npos) end = notAllowed.size();
        const std::string entry = notAllowed.substr(start, end - start);
        start = end + 1;
        // An empty entry is skipped, and so is a lone "&", which would leave an empty name.
        if (entry.empty() || entry == "&") continue;
        // Example: "&abc" refuses only the key "abc", while "abc" also refuses "xabcy".
        if (entry[0] == '&' ? key == entry.substr(1) : key.find(entry) != std::string::npos)
            return true;
    }
    return false;
}

MailFolderPicker::MailFolderPicker(const std::string& mainSelectedKey, const NodeImages& images,
                                   QWidget* parent)
    : PickerDialog(QStringLiteral("frmFolderDlg"), QStringLiteral("Copy message"), parent),
      mainSelectedKey_(mainSelectedKey) {
    // The intro line takes the top 44 pixels of the room layoutFrame returns. The tree starts 50
    // below that top and fills the rest.
    const QRect room = layoutFrame(QSize(420, 470));
    lblIntro_ = MakeThemeLabel(this, palette::link, kIntroPoints,
                               QStringLiteral("Please mark the folder to copy the message to"));
    lblIntro_->setObjectName(QStringLiteral("lblIntro"));
    lblIntro_->setWordWrap(true);
    lblIntro_->setGeometry(room.left(), room.top(), room.width(), 44);
    tvFolders_ = new QTreeWidget(this);
    tvFolders_->setObjectName(QStringLiteral("tvFolders"));
    tvFolders_->setHeaderHidden(true);
    tvFolders_->setFont(DisplayFont(kTreePoints));
    tvFolders_->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: black; color: white; border: 1px solid #9F98FF; }"));
    tvFolders_->setGeometry(room.left(), room.top() + 50, room.width(), room.height() - 50);
    // The tree is filled before the signal is connected. selectNode below calls selectionChanged
    // itself, so OK's state is set either way.
    buildTree(images);
    connect(tvFolders_, &QTreeWidget::currentItemChanged, this,
            &MailFolderPicker::selectionChanged);
    // A double click goes through the same refusal check as the "OK" button.
    connect(tvFolders_, &QTreeWidget::itemDoubleClicked, this, [this] { okClick(); });
    selectNode(FolderKey(StandardFolder::Inbox));
    tvFolders_->setFocus();
    watchKeys();
}

void MailFolderPicker::buildTree(const NodeImages& images) {
    // The folders offered: everything but the Trash, in the main tree's order.
    FolderTreeModel model;
    BuildFolderTree(model, TrashNode::LeftOut);
    QTreeWidgetItem* root = AddItems(model, kRootKey, images);
    tvFolders_->addTopLevelItem(root);
    root->setExpanded(true);
    // Only the branch under the root's first child is opened all the way down; the root's other
    // children stay collapsed.
    ExpandAll(root->child(0));
}

std::string MailFolderPicker::selectedKey() const {
    QTreeWidgetItem* item = tvFolders_->currentItem();
    // With no current item the key is "", which selectionChanged and okClick treat as refused.
    return item ? ToUtf8(item->data(0, kKeyRole).toString()) : std::string();
}

bool MailFolderPicker::selectNode(const std::string& key) {
    const QString wanted = FromUtf8(key);
    // The iterator walks every item depth first, and the first item with a matching key wins.
    for (QTreeWidgetItemIterator it(tvFolders_); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == wanted) {
            tvFolders_->setCurrentItem(*it);
            // Called directly because setCurrentItem emits no change when the item is already
            // current, and OK's state must still be recomputed.
            selectionChanged();
            return true;
        }
    }
    return false;
}

void MailFolderPicker::setNotAllowed(const std::string& notAllowed) {
    // Stored, then applied at once to the current selection.
    notAllowed_ = notAllowed;
    selectionChanged();
}

bool MailFolderPicker::okRefused() const {
    // The refusal is read back from the button, so it reflects the last selectionChanged.
    return !okButton()->isCaptionEnabled();
}

void MailFolderPicker::selectionChanged() {
    const std::string key = selectedKey();
    okButton()->setCaptionEnabled(!key.empty() &&
                                  !FolderRefused(key, notAllowed_, mainSelectedKey_));
}

void MailFolderPicker::okClick() {
    if (okRefused() || selectedKey().empty()) return ProgSound(sound::kRefused);
    ProgSound(sound::kClick);
    accept();
}

void MailFolderPicker::cancelClick() {
    ProgSound(sound::kClick);
    PickerDialog::cancelClick();
}

}  // namespace orv::ui
