// The main window's bar menus: the program menu on the root of the folder tree, the
// Send&Receive menu on "Get&Send" and the New Message menu on "New Msg", each shown at the
// pointer by a right click, and the targets of their commands in this window.
#include <QComboBox>
#include <QCursor>

#include "core/desktop.h"
#include "core/secrets/password_protection.h"
#include "core/startup.h"
#include "sendreceive/version_check.h"
#include "store/folder_tree.h"
#include "ui/compose/compose_window.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_command_box.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/menus/program_menu.h"
#include "ui/menus/send_receive_menu.h"
#include "ui/menus/stationery_menu.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/right_click.h"

namespace orv::ui {

using sendreceive::RequestMode;

void MainWindow::buildBarMenus() {
    ProgramMenuCommands program;
    program.sendCommand = [this](const std::string& word) { txtReceive_->SendCommand(word); };
    program.toggleSound = [this] { toggleSound(); };
    program.passwordProtection = [] { SetPasswordProtection(); };
    program.checkForNewVersion = [this] { checkForNewVersion(); };
    program.backUp = [this] { backUpAllClick(); };
    programMenu_ = new ProgramMenu(std::move(program), this);

    SendReceiveMenuCommands runs;
    runs.startRun = [this](RequestMode mode, const KeepOrder& keep) {
        sendReceive_->Request(mode, false, keep);
    };
    runs.askEveryMessage = [this](bool ask) { sendReceive_->setAskEveryMessage(ask); };
    sendReceiveMenu_ = new SendReceiveMenu(std::move(runs), this);

    stationeryMenu_ =
        new StationeryMenu([this](const NewMessageStart& start) { openNewMessage(start); }, this);

    // The other nodes of the tree have the folder menu; only the root shows this one.
    FolderTreeWidget* tree = folderPanel_->tree();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        const QTreeWidgetItem* node = tree->itemAt(at);
        if (node && FolderTreeWidget::keyOf(node) == kRootKey)
            showProgramMenu(tree->viewport()->mapToGlobal(at));
    });
    OnRightClick(topBar_->button(MainWindowTopBar::GetSend),
                 [this] { showSendReceiveMenu(QCursor::pos()); });
    OnRightClick(topBar_->button(MainWindowTopBar::NewMsg),
                 [this] { showStationeryMenu(QCursor::pos()); });
}

void MainWindow::showProgramMenu(const QPoint& globalPos) {
    programMenu_->prepare(!Program().soundOff);
    programMenu_->popupAt(globalPos);
}

void MainWindow::showSendReceiveMenu(const QPoint& globalPos) {
    sendReceiveMenu_->prepare(sendReceive_->askEveryMessage());
    sendReceiveMenu_->popupAt(globalPos, sendReceiveMenu_->defaultItem());
}

void MainWindow::showStationeryMenu(const QPoint& globalPos) {
    stationeryMenu_->prepare();
    stationeryMenu_->popupAt(globalPos, stationeryMenu_->defaultItem());
}

// Without an update address the program contacts nobody: the command says so instead.
void MainWindow::checkForNewVersion() {
    if (!sendreceive::UpdateAddressSet()) {
        OrvMsgBox(sendreceive::kNoUpdateAddressText, "OK", "Check for new version");
        return;
    }
    sendReceive_->Request(RequestMode::VersionCheck, false);
}

void MainWindow::openNewMessage(const NewMessageStart& start) {
    using Kind = NewMessageStart::Kind;
    NewMessageArgs args;
    args.defaultStationery = false;
    args.body = start.body;
    switch (start.kind) {
        case Kind::PlainText:
            break;
        case Kind::ProgramColors:
            args.stationery = "HTML ";
            break;
        case Kind::StandardColors:
            args.stationery = kStandardColorsStationery;
            break;
        case Kind::Page:
            args.stationery = start.page + '\0';
            break;
    }
    ComposeWindow* window = composeWindowFor(args);
    if (window && start.firstSignature) window->signatureBox()->setCurrentIndex(0);
}

}  // namespace orv::ui
