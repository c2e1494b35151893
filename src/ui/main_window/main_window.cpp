/*
 * Lays out the main window's panels, moves the folder splitter, toggles sound, takes hand-overs
 * from later starts and runs the shutdown. Every placement derives from frameTop(): the folder and
 * list panels sit side by side between the top bar and the message frame, whose top is the window
 * bottom when closed, half way down when open and just under the bar when expanded. The folder
 * width is worked out from a percentage setting on each resize, changes while the splitter is
 * dragged and is written back on release. A system close is turned into the same exitClick and
 * closeDown path as the Exit button.
 */
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTreeView>
#include <cmath>
#include <filesystem>

#include "core/activity_log.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "store/folder_tree.h"
#include "ui/desktop/exit_blockers.h"
#include "ui/desktop/qt_text.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_command_box.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/mark_read_timer.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/themed_window.h"

namespace orv::ui {
namespace {

constexpr int kMargin = 6;
constexpr int kGap = 6;
constexpr int kDefaultFolderWidth = 338;
constexpr int kMinFolderWidth = 250;
constexpr int kMinDraggedFolderWidth = 270;
constexpr QSize kMinimumSize{800, 560};
const std::string kCannotExitPrompt =
    "You are editing or sending mail mail. You have to finish that before ending ORVAN Mail.";

// Deletes the data folder's files and folders whose names begin with the prefix in any case
// (the display writes "~OV_" files, opened and dragged attachments lie in "~OV_" folders);
// failures are skipped.
void DeleteDataFilesStartingWith(const std::string& prefix) {
    // With an error code nothing here throws; a data folder that cannot be read leaves the loop
    // with nothing to do.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
        if (StartsWithNoCase(entry.path().filename().string(), prefix))
            std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmOrvMail"));
    setWindowTitle(QStringLiteral("ORVAN Mail"));
    MakeFrameless(this);
    setAutoFillBackground(true);
    // Below this the bar buttons would shrink to slivers beside the title.
    setMinimumSize(kMinimumSize);
    buildParts();
    connectParts();
    buildShortcuts();
    // Attached last, so store notifications reach a window whose parts are already built and
    // connected; the destructor detaches it again.
    StoreViews().contents.attach(this);
}

MainWindow::~MainWindow() {
    StoreViews().contents.detach(this);
}

void MainWindow::buildParts() {
    topBar_ = new MainWindowTopBar(this);
    folderPanel_ = new FolderPanel(this);
    listPanel_ = new MessageListPanel(this);
    aboutArea_ = new AboutArea(this);
    messageFrame_ = new MessageFrame(this);
    txtReceive_ = new MainCommandBox([this](const std::string& c) { runCommand(c); }, this);
    tmMarkRead_ = new MarkReadTimer(this);
    animations_ = new MainWindowAnimations(*this);
    tray_ = new TrayIcon(MakeSystemTrayBackend(), this);
    buildTrayMenu();
    buildSendReceive();
    buildBarMenus();
    // The list and the message frame start hidden; the about area fills the list's place until a
    // folder is shown.
    listPanel_->hide();
    messageFrame_->hide();
}

std::string MainWindow::shownFolder() const {
    return GetFileByNode(*folderPanel_, folderPanel_->selectedKey());
}

// Layout ----------------------------------------------------------------------------------

int MainWindow::contentTop() const {
    return MainWindowTopBar::kHeight + kGap;
}

int MainWindow::folderPanelWidth() const {
    return folderWidth_;
}

int MainWindow::frameTop() const {
    // Closed, the frame starts at the window's bottom edge and takes no height.
    if (!msgFrameOpen_) return height();
    if (messageFrame_->isExpanded()) return contentTop();
    // Half open: with T = contentTop() and a 560-high window, the frame starts at T + (560 − T) /
    // 2.
    return contentTop() + (height() - contentTop()) / 2;
}

QRect MainWindow::folderPanelRect() const {
    // The panels end a gap above the frame, but never lower than the bottom margin; with the frame
    // closed both terms equal height() − 6.
    const int bottom = std::min(frameTop() - kGap, height() - kMargin);
    return {kMargin, contentTop(), folderPanelWidth(), std::max(0, bottom - contentTop())};
}

QRect MainWindow::listPanelRect() const {
    const QRect folders = folderPanelRect();
    // QRect::right() is left + width − 1, so the +1 gives the folder panel's exact right edge
    // before the gap.
    const int x = folders.right() + 1 + kGap;
    return {x, folders.top(), width() - kMargin - x, folders.height()};
}

QRect MainWindow::messageFrameRect() const {
    const int top = frameTop();
    return {kMargin, top, width() - 2 * kMargin, std::max(0, height() - kMargin - top)};
}

// Takes the frame top as a parameter instead of calling frameTop(), so a caller can place the
// panels for a frame top other than the current state's.
void MainWindow::layoutWithFrameTop(int top) {
    const int bottom = std::min(top - kGap, height() - kMargin);
    const int fw = folderPanelWidth();
    const int panelHeight = std::max(0, bottom - contentTop());
    folderPanel_->setGeometry(kMargin, contentTop(), fw, panelHeight);
    const int x = kMargin + fw + kGap;
    listPanel_->setGeometry(x, contentTop(), width() - kMargin - x, panelHeight);
    // The about area lies exactly over the list panel, taking its place.
    aboutArea_->setGeometry(listPanel_->geometry());
    messageFrame_->setGeometry(kMargin, top, width() - 2 * kMargin,
                               std::max(0, height() - kMargin - top));
}

void MainWindow::layoutPanels() {
    topBar_->setGeometry(0, 0, width(), MainWindowTopBar::kHeight);
    layoutWithFrameTop(frameTop());
}

void MainWindow::resizeEvent(QResizeEvent*) {
    // The setting is a percentage of the window width (see releaseSplitter); times ten it becomes
    // per mille. Example: 30 gives 300, so a 1000-wide window gets 300 pixels; 0 or 50 and above
    // fall back to 338, and the result is never below 250.
    const long perMille = std::lround(ReadSetting(setting::kFolderWidth) * 10);
    const int wanted =
        (perMille >= 1 && perMille <= 499) ? int(perMille * width() / 1000) : kDefaultFolderWidth;
    folderWidth_ = std::max(kMinFolderWidth, wanted);
    // While an animation runs the panels are not placed here.
    if (!animations_->animating()) layoutPanels();
}

void MainWindow::dragSplitter(int windowX) {
    // The dragged width stays at least 270 and the splitter no further right than half the window:
    // in a 1000-wide window windowX must be 276 to 500, and other positions are ignored.
    if (windowX - kMargin < kMinDraggedFolderWidth || windowX > width() / 2) return;
    folderWidth_ = windowX - kMargin;
    layoutPanels();
}

void MainWindow::releaseSplitter() {
    // Stored as a percentage: 300 of 1000 pixels is written as 30.0, which resizeEvent reads back
    // as 300 per mille.
    WriteSetting(setting::kFolderWidth, folderWidth_ * 100.0 / width());
}

// Bar buttons -----------------------------------------------------------------------------

void MainWindow::toggleSound() {
    Program().soundOff = !Program().soundOff;
    aboutArea_->showSoundState(!Program().soundOff);
    WriteSetting(setting::kSound, !Program().soundOff);
    ProgSound(sound::kClick);
}

// Commands --------------------------------------------------------------------------------

void MainWindow::receiveHandOver(const std::string& text) {
    QCoreApplication::processEvents();
    if (isVisible()) {
        // Only the minimized bit is cleared, so a maximized window stays maximized.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    } else {
        // A window that is not visible sits in the notification area and is brought back from
        // there.
        restoreFromTray();
    }
    raise();
    activateWindow();
    // kBringToTop only brings the window forward; no command tokens follow.
    if (text == kBringToTop) return;
    // The text is the later start's command line; its tokens run in order, as at start-up.
    for (const std::string& token : TokenizeCommandLine(text)) ExecCommand(token, false, *this);
}

void MainWindow::MinimizeWindow() {
    // An already minimized window is left alone.
    if (!isMinimized()) minimizeClick();
}

void MainWindow::OpenMessageFile(const std::string& path) {
    OpenMsgFile(path);
}

// Shutdown --------------------------------------------------------------------------------

void MainWindow::exitButtonClick() {
    // While a message file is shown the button reads "Close" and closes the file only.
    if (openedFile_ && !busy_.busy()) return leaveOpenedFileMode();
    exitClick();
}

void MainWindow::exitClick() {
    // closeDown holds the busy flag, so an exit asked while it or another busy command runs is
    // dropped.
    if (busy_.busy()) return;
    QWidget* blocker = WindowBlockingExit();
    if (blocker) {
        ProgSound(sound::kRefused);
        OrvMsgBox(kCannotExitPrompt, "OK", "Cannot exit");
        // The blocking window is brought forward so the user sees what must be finished.
        blocker->activateWindow();
        return;
    }
    // The shutdown work runs before shutDown is emitted, so the program ends only after it.
    closeDown();
    emit shutDown();
}

// The panels leave one by one, then the list layout is saved, the temporary files and the
// Trash emptied and the window closed.
void MainWindow::closeDown() {
    // The holder stays until the end of the function, keeping the flag busy through the whole
    // shutdown.
    const auto busy = busy_.hold();
    // A minimized window skips the panel-by-panel exit with its sounds and pauses.
    if (!isMinimized()) {
        messageFrame_->hide();
        ProgSound(sound::kClick);
        MainWindowAnimations::Pause(200);
        listPanel_->hide();
        aboutArea_->hide();
        ProgSound(sound::kClick);
        MainWindowAnimations::Pause(200);
        folderPanel_->hide();
        ProgSound(sound::kClick);
        MainWindowAnimations::Pause(300);
    }
    saveListSettings();
    tray_->TrayRemove();
    hide();
    // Prefix matching ignores case, so "~ov" also catches the "~OV_" files and folders.
    Procedure::quietly([] { DeleteDataFilesStartingWith("~ov"); });
    Procedure::quietly(EmptyTrash);
    if (Program().logOn) CloseActivityLog();
    ProgSound(sound::kAppear, true);
    // Set before close(), so closeEvent accepts this close instead of starting the shutdown again.
    closing_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_) return event->accept();
    // A close by the system runs the whole shutdown first.
    event->ignore();
    // Queued, so exitClick runs after this event returns; if it refuses (busy or a blocking
    // window), the window just stays open.
    QMetaObject::invokeMethod(this, &MainWindow::exitClick, Qt::QueuedConnection);
}

void MainWindow::saveListSettings() {
    saveColumnShares();
    WriteSetting(setting::kSortKey, listPanel_->model()->sortColumn());
    WriteSetting(setting::kSortOrder, listPanel_->model()->sortOrder());
}

void MainWindow::saveColumnShares() {
    // The three shares are stored in the order subject, author, date.
    const std::array<int, 3> shares = listPanel_->currentShares();
    WriteSetting(setting::kSubject, shares[0]);
    WriteSetting(setting::kAuthor, shares[1]);
    WriteSetting(setting::kDate, shares[2]);
}

}  // namespace orv::ui
