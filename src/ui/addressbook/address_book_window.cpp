/*
 * Builds and lays out the address book window: a folder tree with Main as its root and the other
 * folders as its children, an entry list for the current folder, and a column of bar buttons. The
 * constructor builds these parts and connects their signals to the command methods, which are
 * defined across several files, and load then fills the tree and shows Main. filling_ is set
 * around each change the program makes to item text or data, so the itemChanged handlers react
 * only to the user's edits. shownFolder_ names the folder whose entries are listed. Folder items
 * are keyed by name and entry items by "Address<n>".
 */
#include "ui/addressbook/address_book_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include "addressbook/address_store.h"
#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/addressbook/address_entry_window.h"
#include "ui/addressbook/address_lists.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

// Layout sizes are in pixels and font sizes in points.
constexpr int kEdge = 11;
constexpr int kBarHeight = 10;
constexpr int kTitleTop = 24;
constexpr int kTitleHeight = 36;
constexpr int kGap = 8;
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 6;
constexpr int kGroupGap = 14;
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 500;
constexpr double kTitlePoints = 26;
constexpr double kButtonPoints = 14;
constexpr double kListPoints = 12;
// Length of the "Address" prefix that addEntryItem puts in front of each entry number.
constexpr std::size_t kKeyPrefixLength = 7;  // "Address"

const QString& ListStyleSheet() {
    static const QString style = QStringLiteral(
        "QTreeWidget { background: black; color: white; border: 1px solid #9F98FF;"
        " selection-background-color: #9F98FF; selection-color: black; }"
        "QHeaderView::section { background: #9F98FF; color: black; border: none;"
        " padding: 1px 6px; }");
    return style;
}

// kButtons is indexed by the position in buttons_, so it must list one spec per Button, in enum
// order.
struct ButtonSpec {
    const char* caption;
    const char* objectName;
};

// In the order of AddressBookWindow::Button.
constexpr ButtonSpec kButtons[] = {{"New folder", "cmdNewFolder"},
                                   {"Delete folder", "cmdDeleteFolder"},
                                   {"Add...", "cmdAdd"},
                                   {"Properties", "cmdProperties"},
                                   {"Delete", "cmdDelete"},
                                   {"Search", "cmdSearch"},
                                   {"Import...", "cmdImport"},
                                   {"Export...", "cmdExport"},
                                   {"Into Clipboard", "cmdClipboard"},
                                   {"Add To Recipients", "cmdAddTo"},
                                   {"Add To CC", "cmdAddCC"},
                                   {"Add To BCC", "cmdAddBCC"},
                                   {"Close", "cmdClose"}};

// The buttons that start a new group in the column.
bool StartsGroup(AddressBookWindow::Button button) {
    using B = AddressBookWindow::Button;
    // Gives the groups New folder…Delete, Search…Export, Clipboard…Add To BCC, and Close.
    return button == B::Add || button == B::Search || button == B::Clipboard || button == B::Close;
}

}  // namespace

// "Address12" gives 12. A key no longer than the prefix gives 0, and atoi stops at the first
// non-digit.
int RecordNumberOfKey(const std::string& key) {
    if (key.size() <= kKeyPrefixLength) return 0;
    return std::atoi(key.c_str() + kKeyPrefixLength);
}

AddressBookWindow::AddressBookWindow(AddressBookOptions options, QWidget* parent)
    : ThemedDialog(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("frmAddressbook"));
    setWindowTitle(QStringLiteral("Address Book"));
    setModal(false);
    setStyleSheet(ThemeFieldStyleSheet() + ListStyleSheet());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // runEntryWindow and chooseFile are replaceable members; these defaults show the real dialogs.
    runEntryWindow = [](AddressEntryWindow& window) {
        return window.showModalCentered() == QDialog::Accepted;
    };
    chooseFile = [this](const std::string& title, const std::string& types, bool save,
                        const std::string& hints) {
        return OrvChooseFile(title, types, this, save ? fdtSaveFile : fdtLoadFile, hints);
    };
    // connectParts needs the buttons and lists that the two build steps create.
    buildFrame();
    buildButtons();
    connectParts();
    // The starting size is 840 by 560, and the resize reaches layoutParts through resizeEvent.
    resize(kMinimumWidth + 200, kMinimumHeight + 60);
}

void AddressBookWindow::buildFrame() {
    shTop_ = new FrameBar(palette::lilac, this, Qt::LeftEdge | Qt::RightEdge);
    shBottom_ = new FrameBar(palette::redOrange, this, Qt::LeftEdge | Qt::RightEdge);
    lblTitle_ = MakeThemeLabel(this, palette::redOrange, kTitlePoints, windowTitle());
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    // The two colour bars and the title act as handles for dragging the window.
    for (QWidget* strip : {static_cast<QWidget*>(shTop_), static_cast<QWidget*>(shBottom_),
                           static_cast<QWidget*>(lblTitle_)})
        addDragArea(strip);
    lstFolders_ = new AddressFolderTree(this);
    lvAddresses_ = new AddressEntryList(this);
    for (QTreeWidget* list :
         {static_cast<QTreeWidget*>(lstFolders_), static_cast<QTreeWidget*>(lvAddresses_)}) {
        list->setFont(DisplayFont(kListPoints));
        list->header()->setFont(DisplayFont(kListPoints));
        // The window filters both lists' key presses to handle their shortcuts.
        list->installEventFilter(this);
    }
}

void AddressBookWindow::buildButtons() {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* button = new BarButton(QString::fromUtf8(kButtons[i].caption), this);
        button->setObjectName(QString::fromUtf8(kButtons[i].objectName));
        // Only Close is red-orange; every other button is peach.
        button->setFillColor(i == static_cast<std::size_t>(Button::Close) ? palette::redOrange
                                                                          : palette::peach);
        button->setCaptionPoints(kButtonPoints);
        button->setEnds(BarButton::Ends::RoundRight);
        buttons_[i] = button;
    }
    // Without a compose window to fill, the add buttons are grey and only refuse.
    const bool hasTarget = options_.target != nullptr;
    for (Button add : {Button::AddTo, Button::AddCC, Button::AddBCC})
        button(add)->setCaptionEnabled(hasTarget);
}

void AddressBookWindow::connectParts() {
    // Connects one button's clicked signal to a handler.
    const auto on = [this](Button which, auto handler) {
        connect(button(which), &BarButton::clicked, this, handler);
    };
    on(Button::NewFolder, [this] { newFolderClick(); });
    on(Button::DeleteFolder, [this] { deleteFolderClick(); });
    on(Button::Add, [this] { addEntryClick(); });
    on(Button::Properties, [this] { propertiesClick(); });
    on(Button::Delete, [this] { deleteEntriesClick(); });
    on(Button::Search, [this] { searchClick(); });
    on(Button::Import, [this] { importClick(); });
    on(Button::Export, [this] { exportClick(); });
    on(Button::Clipboard, [this] { clipboardClick(); });
    on(Button::AddTo, [this] { addToTargetClick(RecipientTarget::Field::To); });
    on(Button::AddCC, [this] { addToTargetClick(RecipientTarget::Field::CC); });
    on(Button::AddBCC, [this] { addToTargetClick(RecipientTarget::Field::BCC); });
    on(Button::Close, [this] { closeClick(); });

    // The list shows the tree's current folder however it becomes current (mouse, arrow keys,
    // a deleted node), since every command acts on the current folder.
    connect(lstFolders_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Tree filling runs with filling_ set, so building the tree lists no entries; a null item
        // is ignored.
        if (!filling_ && item) showEntries(ItemKey(item));
    });
    connect(lstFolders_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { folderClick(ItemKey(item)); });
    connect(lstFolders_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { folderDoubleClick(ItemKey(item)); });
    connect(lstFolders_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // Only an edit by the user is a rename; label changes made by the program are skipped
        // through filling_.
        if (!filling_) renameFolder(item, item->text(0));
    });
    lstFolders_->dropped = [this](const std::vector<std::string>& keys, const std::string& folder) {
        // A drop of entries on a folder node moves them there.
        moveEntries(keys, folder);
    };
    connect(lvAddresses_, &QTreeWidget::itemClicked, this, [this] { entryClick(); });
    connect(lvAddresses_, &QTreeWidget::itemDoubleClicked, this, [this] { entryDoubleClick(); });
    connect(lvAddresses_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // A name edited in the list is stored; changes made by the program are skipped.
        if (!filling_) renameEntry(item);
    });
}

void AddressBookWindow::resizeEvent(QResizeEvent* event) {
    ThemedDialog::resizeEvent(event);
    layoutParts();
}

void AddressBookWindow::layoutParts() {
    // At the starting 840 by 560, the button column is at x=668, the lists run from y=68 to y=531,
    // and the 638 pixels left over give 191 to the tree and 439 to the entry list, whose name
    // column is then 175 wide.
    const int w = width(), h = height();
    shTop_->setGeometry(kEdge, kEdge, w - 2 * kEdge, kBarHeight);
    shBottom_->setGeometry(kEdge, h - kEdge - kBarHeight, w - 2 * kEdge, kBarHeight);
    lblTitle_->setGeometry(2 * kEdge, kTitleTop, w - 4 * kEdge, kTitleHeight);
    const int top = kTitleTop + kTitleHeight + kGap;
    const int bottom = h - kEdge - kBarHeight - kGap;
    const int columnLeft = w - 2 * kEdge - kButtonWidth;
    int y = top;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // A group start adds 8 pixels to the usual gap of 6, making 14 between groups.
        if (i > 0 && StartsGroup(static_cast<Button>(i))) y += kGroupGap - kButtonGap;
        // Close is pinned to the bottom, whatever the height of the groups above it.
        if (static_cast<Button>(i) == Button::Close) y = bottom - kButtonHeight;
        buttons_[i]->setGeometry(columnLeft, y, kButtonWidth, kButtonHeight);
        y += kButtonHeight + kButtonGap;
    }
    const int listsWidth = columnLeft - kGap - 2 * kEdge;
    const int treeWidth = listsWidth * 3 / 10;
    lstFolders_->setGeometry(2 * kEdge, top, treeWidth, bottom - top);
    lvAddresses_->setGeometry(2 * kEdge + treeWidth + kGap, top, listsWidth - treeWidth - kGap,
                              bottom - top);
    lvAddresses_->setColumnWidth(0, lvAddresses_->width() * 2 / 5);
}

void AddressBookWindow::load() {
    buildTree();
    // The root is expanded and Main is shown with the click's sound.
    lstFolders_->topLevelItem(0)->setExpanded(true);
    folderClick(addressbook::kMainFolder);
}

void AddressBookWindow::buildTree() {
    // filling_ covers the root's creation; addFolderNode sets it itself for each child.
    filling_ = true;
    lstFolders_->clear();
    shownFolder_.clear();
    auto* root = new QTreeWidgetItem(lstFolders_, {QString::fromUtf8(addressbook::kMainFolder)});
    root->setData(0, kItemKeyRole, QString::fromUtf8(addressbook::kMainFolder));
    root->setIcon(0, options_.folderIcon);
    filling_ = false;
    for (const std::string& name : addressbook::AddressFolderNames()) {
        // Main is the root already, so its name is skipped among the children.
        if (name != addressbook::kMainFolder) addFolderNode(name);
    }
    root->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem* AddressBookWindow::addFolderNode(const std::string& name) {
    filling_ = true;
    auto* node = new QTreeWidgetItem(lstFolders_->topLevelItem(0), {FromUtf8(name)});
    node->setData(0, kItemKeyRole, FromUtf8(name));
    node->setIcon(0, options_.folderIcon);
    // Only child folders get the editable flag, so the Main root cannot be renamed in place.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    filling_ = false;
    return node;
}

std::string AddressBookWindow::selectedFolder() const {
    // Commands take an empty result to mean that no folder is current.
    return ItemKey(lstFolders_->currentItem());
}

void AddressBookWindow::folderClick(const std::string& key) {
    selectFolder(key);
    ProgSound(sound::kWorkDone);
}

// Makes the folder the tree's current one, which the list follows; a mouse click has made it
// current already, so its entries are not read a second time.
void AddressBookWindow::selectFolder(const std::string& key) {
    // When no node has the key, the current item stays as it is, but the entries are still shown
    // for the key.
    if (QTreeWidgetItem* node = folderNode(key)) lstFolders_->setCurrentItem(node);
    // A change of current item has already listed the folder through currentItemChanged; comparing
    // with shownFolder_ avoids reading it a second time.
    if (shownFolder_ != key) showEntries(key);
}

QTreeWidgetItem* AddressBookWindow::folderNode(const std::string& key) const {
    QTreeWidgetItem* root = lstFolders_->topLevelItem(0);
    // The root is checked first, and then only its direct children are searched.
    if (!root || ItemKey(root) == key) return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (ItemKey(root->child(i)) == key) return root->child(i);
    }
    return nullptr;
}

void AddressBookWindow::showEntries(const std::string& folder) {
    shownFolder_ = folder;
    lvAddresses_->clear();
    // An empty folder name just leaves the list empty.
    if (!folder.empty()) {
        for (const addressbook::NumberedEntry& e : addressbook::ReadAddressFolder(folder))
            addEntryItem(e.number, e.entry.name, e.entry.mail);
    }
    sortEntries();
    const bool any = lvAddresses_->topLevelItemCount() > 0;
    // The first item becomes current, and Delete is usable only when there are entries.
    if (any) lvAddresses_->setCurrentItem(lvAddresses_->topLevelItem(0));
    button(Button::Delete)->setCaptionEnabled(any);
}

QTreeWidgetItem* AddressBookWindow::addEntryItem(int number, const std::string& name,
                                                 const std::string& mail) {
    filling_ = true;
    auto* item = new QTreeWidgetItem(lvAddresses_, {FromUtf8(name), FromUtf8(mail)});
    // RecordNumberOfKey reads this key back to find the record.
    item->setData(0, kItemKeyRole, QStringLiteral("Address%1").arg(number));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    filling_ = false;
    return item;
}

void AddressBookWindow::sortEntries() {
    // Entries are kept in order of the name column.
    lvAddresses_->sortItems(0, Qt::AscendingOrder);
}

void AddressBookWindow::closeClick() {
    ProgSound(sound::kClick);
    close();
}

// The keys of the lists themselves; while a label is edited its editor has the keys.
bool AddressBookWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key that a handler takes is kept from the list; every other key goes on to the default
        // handling.
        if (watched == lstFolders_ && handleTreeKey(key->key(), key->modifiers())) return true;
        if (watched == lvAddresses_ && handleListKey(key->key())) return true;
    }
    return ThemedDialog::eventFilter(watched, event);
}

bool AddressBookWindow::handleTreeKey(int key, Qt::KeyboardModifiers modifiers) {
    // Ctrl+N and Delete are taken even when the command then refuses.
    if (key == Qt::Key_N && (modifiers & Qt::ControlModifier)) {
        newFolderClick();
        return true;
    }
    if (key == Qt::Key_Delete) {
        deleteFolderClick();
        return true;
    }
    return false;
}

bool AddressBookWindow::handleListKey(int key) {
    // Delete is taken from the entry list and deletes the selected entries.
    if (key == Qt::Key_Delete) {
        deleteEntriesClick();
        return true;
    }
    return false;
}

}  // namespace orv::ui
