// The main window's wiring: which click, key and drop runs which of its procedures.
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "core/desktop.h"
#include "core/secrets/password_protection.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "store/folder_commands.h"
#include "store/folder_tree.h"
#include "store/message_list_item.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/mark_read_timer.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

namespace orv::ui {
namespace {

// The numbers of the dragged messages; a line that is no message key names none.
std::vector<int> MessageNumbersOf(const QMimeData* mime) {
    // Keys are separated by newlines, and empty lines are skipped. A key for which
    // MessageNumberOfKey gives 0 is dropped, so 0 never appears as a number.
    std::vector<int> numbers;
    const QString text = QString::fromUtf8(mime->data(MessageListModel::kMessageKeysMime));
    for (const QString& key : text.split('\n', Qt::SkipEmptyParts))
        if (const int number = MessageNumberOfKey(key.toStdString())) numbers.push_back(number);
    return numbers;
}

std::string FolderKeyOf(const QMimeData* mime) {
    // The first six bytes of the payload are dropped, and the rest is the folder key.
    return mime->data(FolderTreeWidget::kFolderMime).toStdString().substr(6);
}

}  // namespace

// Every connection here is plain, so a second call would run each handler twice. Key presses, the
// logo click and the tree's key releases go through eventFilter.
void MainWindow::connectParts() {
    using Bar = MainWindowTopBar;
    connect(topBar_->button(Bar::Settings), &BarButton::clicked, this, &MainWindow::settingsClick);
    connect(topBar_->button(Bar::NewMsg), &BarButton::clicked, this, &MainWindow::newMsgClick);
    connect(topBar_->button(Bar::Minimize), &BarButton::clicked, this, &MainWindow::minimizeClick);
    connect(topBar_->button(Bar::Exit), &BarButton::clicked, this, &MainWindow::exitButtonClick);

    FolderTreeWidget* tree = folderPanel_->tree();
    // A press with any button selects the node, and the list always shows the selected
    // folder; a click on the folder already shown shows it again.
    connect(tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) {
        const std::string key = FolderTreeWidget::keyOf(item);
        shownByPress_ = key != lastShownNode_;
        if (shownByPress_) showFolder(key);
    });
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // exchange resets the flag on every click, so the next press starts clean.
        if (!std::exchange(shownByPress_, false)) showFolder(FolderTreeWidget::keyOf(item));
    });
    connect(folderPanel_, &FolderPanel::splitterDragged, this, &MainWindow::dragSplitter);
    connect(folderPanel_, &FolderPanel::splitterReleased, this, &MainWindow::releaseSplitter);
    connect(folderPanel_->newButton(), &BarButton::clicked, this, &MainWindow::newFolderClick);
    connect(folderPanel_->deleteButton(), &BarButton::clicked, this,
            &MainWindow::deleteFolderClick);
    connect(folderPanel_->addressesButton(), &BarButton::clicked, this,
            &MainWindow::addressesClick);
    tree->installEventFilter(this);
    folderPanel_->logo()->installEventFilter(this);
    // The root (empty key) and the standard folders cannot be dragged.
    tree->canDrag = [this](const std::string& key) {
        return !key.empty() && !IsStandardNode(*folderPanel_, key);
    };
    tree->acceptsDrop = [this](const QMimeData* mime, const std::string& target) {
        // The folder format is tested first, so a payload carrying both formats counts as a folder
        // drop.
        if (mime->hasFormat(FolderTreeWidget::kFolderMime))
            return acceptsFolderDrop(FolderKeyOf(mime), target);
        return mime->hasFormat(MessageListModel::kMessageKeysMime) && acceptsMessageDrop(target);
    };
    tree->dropped = [this](const QMimeData* mime, const std::string& target, bool copy) {
        // The same order as in acceptsDrop, so the drop acted on is the one that was accepted.
        if (mime->hasFormat(FolderTreeWidget::kFolderMime)) {
            dropFolder(FolderKeyOf(mime), target);
        } else if (mime->hasFormat(MessageListModel::kMessageKeysMime)) {
            dropMessages(MessageNumbersOf(mime), target, copy);
        }
    };

    QTreeView* list = listPanel_->view();
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::listItemClick);
    connect(list, &QTreeView::doubleClicked, this, &MainWindow::listDoubleClick);
    connect(list, &QTreeView::clicked, this, [this] {
        // A Ctrl-click that took the current item out of the selection makes the first
        // selected item the current one.
        const std::vector<int> selected = listPanel_->selectedRows();
        const int current = listPanel_->currentRow();
        if (!selected.empty() &&
            std::find(selected.begin(), selected.end(), current) == selected.end())
            listPanel_->view()->selectionModel()->setCurrentIndex(
                listPanel_->model()->index(selected.front(), 0), QItemSelectionModel::NoUpdate);
    });
    list->installEventFilter(this);
    connect(listPanel_, &MessageListPanel::sortRequested, this, &MainWindow::sortByColumn);
    connect(listPanel_->markButton(), &StackedCaptionButton::clicked, this,
            &MainWindow::markButtonClick);
    connect(listPanel_->searchButton(), &BarButton::clicked, this, &MainWindow::searchForClick);
    connect(listPanel_->deleteButton(), &BarButton::clicked, this, &MainWindow::deleteMessageClick);
    connect(listPanel_->frameButton(), &StackedCaptionButton::clicked, this,
            &MainWindow::frameButtonClick);

    connect(messageFrame_->expandButton(), &BarButton::clicked, this, &MainWindow::expandClick);
    connect(messageFrame_->nextButton(), &BarButton::clicked, this, &MainWindow::nextClick);
    connect(messageFrame_->previousButton(), &BarButton::clicked, this, &MainWindow::previousClick);
    connectAttachments();
    connectReplyButtons();
    connect(messageFrame_, &MessageFrame::linkClicked, this, &MainWindow::linkClick);
    connect(messageFrame_->textBox(), &RichTextBox::keyDown, this, &MainWindow::frameKeyDown);
    connect(messageFrame_, &MessageFrame::mailLinkClicked, this,
            [this](const std::string& address) { NewMessage(ParseMailto(address), false); });
    connectTextMenu();
    connectContextMenus();

    connect(aboutArea_->soundButton(), &BarButton::clicked, this, &MainWindow::toggleSound);
    connect(aboutArea_->passwordButton(), &BarButton::clicked, this, [] {
        ProgSound(sound::kClick);
        SetPasswordProtection();
    });
    connect(aboutArea_->backUpButton(), &BarButton::clicked, this, &MainWindow::backUpAllClick);
    connect(tmMarkRead_, &MarkReadTimer::ticked, this, &MainWindow::markReadTick);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning the handler's result lets unhandled keys reach the view or the tree.
        if (watched == listPanel_->view()) return handleListKey(key);
        if (watched == folderPanel_->tree()) return handleTreeKey(key);
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == folderPanel_->logo()) {
        // The logo's tooltip is opened as a URL, and the release is consumed.
        QDesktopServices::openUrl(QUrl(folderPanel_->logo()->toolTip()));
        return true;
    }
    // The tree has already moved its selection when the key press was handled, so the release
    // reads the new node. It shows that node only when it is not the one already shown.
    if (event->type() == QEvent::KeyRelease && watched == folderPanel_->tree()) {
        // Moving through the tree with the keys shows each folder reached.
        const std::string key = folderPanel_->selectedKey();
        if (!key.empty() && key != lastShownNode_) showFolder(key);
    }
    return QWidget::eventFilter(watched, event);
}

// Keys that return true are consumed. All others go on to the list view.
bool MainWindow::handleListKey(QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Delete:
            deleteMessageClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Alt+Enter opens the message properties, and a plain Enter acts as a double-click.
            if (key->modifiers() & Qt::AltModifier) {
                messageProperties();
            } else {
                listDoubleClick();
            }
            return true;
        case Qt::Key_F3:
            searchFor();
            return true;
        default:
            return false;
    }
}

bool MainWindow::handleTreeKey(QKeyEvent* key) {
    // The modifiers must be exactly Control, so Ctrl+Shift+N does not create a folder.
    if (key->key() == Qt::Key_N && key->modifiers() == Qt::ControlModifier) {
        newFolderClick();
        return true;
    }
    switch (key->key()) {
        case Qt::Key_F2:
            folderPanel_->beginRename();
            return true;
        case Qt::Key_Delete:
            deleteFolderClick();
            return true;
        case Qt::Key_F5:
            // F5 shows the selection again even when it is already shown, which re-reads the
            // folder.
            showFolder(folderPanel_->selectedKey());
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter without Alt, or Enter on the root, is left to the tree.
            if (!(key->modifiers() & Qt::AltModifier) || folderPanel_->selectedKey() == kRootKey)
                return false;
            folderProperties(folderPanel_->selectedKey());
            return true;
        default:
            return false;
    }
}

void MainWindow::frameKeyDown(int key) {
    // Up and Down move between messages only while the matching button is visible. The two tests
    // are independent.
    if (key == Qt::Key_Down && !messageFrame_->nextButton()->isHidden()) nextClick();
    if (key == Qt::Key_Up && !messageFrame_->previousButton()->isHidden()) previousClick();
}

}  // namespace orv::ui
