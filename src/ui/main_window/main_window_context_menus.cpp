// The main window's folder and message menus: a right click on a folder node (other than the
// root, which shows the program menu) selects and shows the folder and opens the folder menu;
// a right click on a message or on the subject label opens the message menu.
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <algorithm>

#include "store/folder_tree.h"
#include "store/message_props.h"
#include "store/standard_folders.h"
#include "ui/dialogs/mail_folder_picker.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_command_box.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/menus/folder_menu.h"
#include "ui/menus/message_menu.h"
#include "ui/message_view/message_frame.h"
#include "ui/settings/header_lines_editor.h"

namespace orv::ui {
namespace {

// Finds the menu action by its object name and runs the command when it is triggered; the receiver
// is the connection's context, so the connection ends with it.
void ConnectItem(ThemedMenu& menu, const char* name, QObject* receiver,
                 const std::function<void()>& command) {
    QObject::connect(menu.item(QLatin1String(name)), &QAction::triggered, receiver, command);
}

}  // namespace

void MainWindow::connectContextMenus() {
    // The menus' dialogs run modal and centred through these hooks.
    menuDialogs_.chooseFile = ThemedFileChooser(this);
    menuDialogs_.runFolderPicker = [](MailFolderPicker& picker) { picker.showModalCentered(); };
    menuDialogs_.runHeaderEditor = [](HeaderLinesEditor& editor) { editor.showModalCentered(); };

    mnuFolder_ = new FolderMenu(this);
    ConnectItem(*mnuFolder_, "mnuFolderNew", this, [this] { newFolderClick(); });
    ConnectItem(*mnuFolder_, "mnuFolderRename", this, [this] { folderPanel_->beginRename(); });
    ConnectItem(*mnuFolder_, "mnuFolderMoveTo", this, [this] { moveFolderToClick(); });
    ConnectItem(*mnuFolder_, "mnuFolderDelete", this, [this] { deleteFolderClick(); });
    ConnectItem(*mnuFolder_, "mnuFolderCompress", this, [this] { compressClick(); });
    ConnectItem(*mnuFolder_, "mnuFolderBackup", this, [this] { backUpFolderClick(); });
    ConnectItem(*mnuFolder_, "mnuEmptyTrash", this, [this] { emptyTrashClick(); });
    ConnectItem(*mnuFolder_, "mnuFolderImportMsg", this, [this] { importMessageClick(); });
    ConnectItem(*mnuFolder_, "mnuFolderImportFolder", this, [this] { importFolderClick(); });
    ConnectItem(*mnuFolder_, "mnuFolderProps", this,
                [this] { folderProperties(folderPanel_->selectedKey()); });

    mnuMsg_ = new MessageMenu(this);
    // Command words go through txtReceive_'s SendCommand, the same way words from other windows
    // do.
    connect(mnuMsg_, &MessageMenu::commandWordChosen, this,
            [this](const std::string& word) { txtReceive_->SendCommand(word); });
    // Index 0 of mnuMsgCopyMove passes false and index 1 passes true to copyMoveMessagesClick.
    connect(mnuMsg_->indexedItem(QStringLiteral("mnuMsgCopyMove"), 0), &QAction::triggered, this,
            [this] { copyMoveMessagesClick(false); });
    connect(mnuMsg_->indexedItem(QStringLiteral("mnuMsgCopyMove"), 1), &QAction::triggered, this,
            [this] { copyMoveMessagesClick(true); });
    ConnectItem(*mnuMsg_, "mnuMsgEditHeader", this, [this] { editHeadersClick(); });
    ConnectItem(*mnuMsg_, "mnuMsgSave", this, [this] { saveMessageAsClick(); });

    FolderTreeWidget* tree = folderPanel_->tree();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // buildBarMenus connects to this same signal; that handler acts only on the root, while this
    // one skips it, so each click opens at most one menu.
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& pos) {
        const QTreeWidgetItem* item = tree->itemAt(pos);
        // A right click on empty tree space shows nothing.
        if (item == nullptr) return;
        const std::string key = FolderTreeWidget::keyOf(item);
        // The root's own menu is the program menu.
        if (key != kRootKey) showFolderMenu(key, tree->viewport()->mapToGlobal(pos));
    });
    QTreeView* list = listPanel_->view();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
        const QModelIndex index = list->indexAt(pos);
        // A click below the last row gives an invalid index and shows nothing.
        if (index.isValid()) showMessageMenu(index.row(), list->viewport()->mapToGlobal(pos));
    });
    QLabel* subject = messageFrame_->subjectLabel();
    subject->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(subject, &QWidget::customContextMenuRequested, this,
            [this, subject](const QPoint& pos) {
                // The subject label's menu acts on the list's current row, and it does not open
                // while openedFile_ is set.
                if (!openedFile_)
                    showMessageMenu(listPanel_->currentRow(), subject->mapToGlobal(pos));
            });
}

void MainWindow::showFolderMenu(const std::string& key, const QPoint& globalPos) {
    // Unknown keys and the root are ignored without a sound.
    if (!folderPanel_->hasNode(key) || key == kRootKey) return;
    folderPanel_->selectNode(key);
    // The folder is shown only if it differs from lastShownNode_, so the list already showing it
    // is not reloaded.
    if (key != lastShownNode_) showFolder(key);
    mnuFolder_->prepare(FolderKindOf(key));
    mnuFolder_->popupAt(globalPos);
}

void MainWindow::showMessageMenu(int row, const QPoint& globalPos) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= listPanel_->itemCount()) return;
    // A click on one of several selected messages keeps them all selected for Copy and Move.
    const std::vector<int> selected = listPanel_->selectedRows();
    // A row outside the selection becomes the only selected row; a row inside it becomes current
    // with NoUpdate, so the selection is kept.
    if (std::find(selected.begin(), selected.end(), row) == selected.end()) {
        listPanel_->selectOnly(row);
    } else {
        listPanel_->view()->selectionModel()->setCurrentIndex(listPanel_->model()->index(row, 0),
                                                              QItemSelectionModel::NoUpdate);
    }
    // prepare returns the item that popupAt marks as the default.
    QAction* defaultItem = mnuMsg_->prepare(messageMenuState(row));
    mnuMsg_->popupAt(globalPos, defaultItem);
}

MessageMenuState MainWindow::messageMenuState(int row) const {
    const MessageListItem& item = listPanel_->model()->item(row);
    const std::string folder = shownFolder();
    MessageMenuState state;
    state.frameOpen = msgFrameOpen_;
    state.frameMaximized = messageFrame_->isExpanded();
    // Editable only in an unsent folder whose message has an XUnsent property starting with '1':
    // rfind('1', 0) == 0 holds for "1" or "10", but not for "0" or "".
    state.editable = IsUnsent(folder) &&
                     GetMessageProperty(messageNumber(row), "XUnsent", folder).rfind('1', 0) == 0;
    state.read = item.read;
    return state;
}

}  // namespace orv::ui
