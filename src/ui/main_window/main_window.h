// The main window: folder tree, message list, message frame, about area and the bar buttons,
// filling the work area. It shows folders and messages through the store, runs the
// mark-read timer, takes commands through its hidden command box and hand-overs from later
// starts, and ends the program through "Exit".
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "display/message_formatter.h"
#include "store/store_views.h"
#include "ui/desktop/busy_flag.h"
#include "ui/desktop/tray_icon.h"
#include "ui/main_window/context_menu_dialogs.h"

namespace orv::search {
struct Criteria;
}

class QMimeData;
class QPrinter;

namespace orv::ui {

class AboutArea;
class AttachmentCommands;
class AttachmentMenu;
class ComposeWindow;
struct NewMessageArgs;
class RichTextBox;
struct TextLook;
class FolderPanel;
class MainCommandBox;
class MainWindowAnimations;
class MainWindowTopBar;
class MarkReadTimer;
class MessageFrame;
class MessageListPanel;
class SearchResultsWindow;
class SearchWindow;
class SendReceiveLauncher;
class FolderMenu;
class MessageMenu;
struct MessageMenuState;
class ThemedMenu;
class ProgramMenu;
class SendReceiveMenu;
class StationeryMenu;
struct NewMessageStart;

class MainWindow : public QWidget, public CommandHandler, public FolderContentsObserver {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up half of the load handler: version line, fonts, folder tree, timers, the
    // window shown with its entry animation, the command-line tokens, the welcome question.
    void load(const std::vector<std::string>& tokens);

    // The window's parts.
    MainWindowTopBar* topBar() const { return topBar_; }
    FolderPanel* folderPanel() const { return folderPanel_; }
    MessageListPanel* listPanel() const { return listPanel_; }
    MessageFrame* messageFrame() const { return messageFrame_; }
    AboutArea* aboutArea() const { return aboutArea_; }
    MainCommandBox* commandBox() const { return txtReceive_; }
    MarkReadTimer* markReadTimer() const { return tmMarkRead_; }
    MainWindowAnimations* animations() const { return animations_; }
    SendReceiveLauncher* sendReceive() const { return sendReceive_; }

    // The folder whose messages the list shows ("" for none), and its base name.
    const std::string& shownIndex() const { return listTag_; }
    std::string shownFolder() const;
    bool msgFrameOpen() const { return msgFrameOpen_; }
    const DisplayState& display() const { return display_; }

    // Folders: a click on a node (also F5, "RefreshTreeview" and the folder commands).
    void showFolder(const std::string& key);
    void newFolderClick();
    void deleteFolderClick();

    // The message list.
    void listItemClick();
    void sortByColumn(int column);
    void markRead(int row, int mode);
    void markButtonClick();
    void deleteMessageClick();
    void listDoubleClick();
    void markReadTick();

    // The message frame.
    void frameButtonClick();
    void openMsgFrame();
    void closeMsgFrame();
    void expandClick();
    void nextClick();
    void previousClick();
    void linkClick(const std::string& link);

    // Message search: "Search" opens the search window and then searches the shown folder
    // downward from the selected message (or lists the hits of all folders); F3 in the list
    // searches again with the same criteria. The windows stay hidden between searches.
    void searchForClick();
    void searchFor();
    // The search window once made (it is hidden between searches), else nullptr.
    SearchWindow* madeSearchWindow() const { return searchWindow_; }
    SearchResultsWindow* searchResults() const { return searchResults_; }
    // Shows message `number` of the folder (base name): the folder in the tree and the list,
    // the message selected in the list and shown in the message frame.
    void showFoundMessage(const std::string& folder, int number);

    // Drag and drop onto a node of the tree. Messages are numbers of messages of the shown
    // folder; a folder is "Folder" + its base name.
    bool acceptsMessageDrop(const std::string& targetKey) const;
    bool acceptsFolderDrop(const std::string& folderKey, const std::string& targetKey) const;
    void dropMessages(const std::vector<int>& numbers, const std::string& targetKey, bool copy);
    void dropFolder(const std::string& folderKey, const std::string& targetKey);

    // Commands of the command box, and texts handed over by a later start.
    void runCommand(const std::string& command);
    void receiveHandOver(const std::string& text);

    // Bar buttons. Minimize goes to the notification area when "MininimizeToTray" is set and
    // the desktop has one, else to the task bar.
    void minimizeClick();
    void exitClick();
    // The Exit bar button: "Close" of a shown message file, else Exit.
    void exitButtonClick();
    void toggleSound();
    // Reply, forward and print the shown message; the source view; editing the shown unsent
    // message; a message file from disk, shown in the opened-file mode ("Exit" reads "Close").
    void replyToMessage(bool toAll);
    void forwardMessage(bool quoted);
    void printClick();
    // The hidden print text box filled with the shown plain message.
    RichTextBox* fillPrintText();
    // Asks on which printer an HTML message is printed; false when cancelled. Unset, the print
    // dialog asks; tests answer themselves.
    std::function<bool(QPrinter& printer)> choosePrinter;
    void showSource();
    void EditMessage();
    void OpenMsgFile(const std::string& path);
    bool openedFileShown() const { return openedFile_; }
    void leaveOpenedFileMode();
    // "Get&Send", left click: a run of the included accounts, hidden while Shift is held.
    void downloadClick();
    // "Addresses": a new address book window with the main window's position and size.
    void addressesClick();
    // "Settings": the settings window over the main window, the timer re-armed afterwards.
    void settingsClick();
    // "New Msg", left click: a new compose window between the exit and entry animations.
    void newMsgClick();
    // Opens message `number` of the folder in a compose window that replaces it when saved.
    void editMessage(int number, const std::string& folder);

    // The notification-area icon: the window sits there after Minimize; a left click or a
    // click on a balloon restores it, a right click opens the tray menu.
    TrayIcon* tray() const { return tray_; }
    ThemedMenu* trayMenu() const { return trayMenu_; }
    void trayNotified(TrayEvent event);
    void restoreFromTray();
    // New messages that arrived while the window sat in the notification area.
    int newMailArrived() const { return newMailArrived_; }
    // The end of a send/receive run, announced while the window sits in the notification area:
    // with new messages the counter rises, the icon shows the new-mail picture, the tip the
    // count and a balloon tells it; without, the tip shows the time of the check while no
    // new mail waits. False when the window is not in the notification area.
    bool AnnounceMailCheck(int newMessages);

    // Folder maintenance: compression (the folder menu's "&Compress" asks first; automatic
    // compression and the properties window do not), the properties windows, backups.
    void compressClick();
    void compressFolder(const std::string& key, bool automatic);
    void folderProperties(const std::string& key);
    void messageProperties();
    void backUpFolderClick();
    void backUpAllClick();
    void emptyTrashClick();

    // The bar menus, owned by the window and shown at the pointer: the program menu by a
    // right click on the root of the folder tree, the Send&Receive menu by one on "Get&Send",
    // the New Message menu by one on "New Msg". Each show prepares the menu first.
    ProgramMenu* programMenu() const { return programMenu_; }
    SendReceiveMenu* sendReceiveMenu() const { return sendReceiveMenu_; }
    StationeryMenu* stationeryMenu() const { return stationeryMenu_; }
    void showProgramMenu(const QPoint& globalPos);
    void showSendReceiveMenu(const QPoint& globalPos);
    void showStationeryMenu(const QPoint& globalPos);
    // "&Check for new version": a run of the version check alone.
    void checkForNewVersion();
    // A new compose window starting as the New Message menu chose.
    void openNewMessage(const NewMessageStart& start);

    // The folder menu (right click on a folder node other than the root) and the message menu
    // (right click in the list or on the subject label), owned by the window; each show
    // selects and shows what was clicked and prepares the menu first. The commands the window
    // carries out itself act on the selected folder or messages.
    FolderMenu* folderMenu() const { return mnuFolder_; }
    MessageMenu* messageMenu() const { return mnuMsg_; }
    ContextMenuDialogs& contextMenuDialogs() { return menuDialogs_; }
    void showFolderMenu(const std::string& key, const QPoint& globalPos);
    void showMessageMenu(int row, const QPoint& globalPos);
    void moveFolderToClick();
    void importMessageClick();
    void importFolderClick();
    void copyMoveMessagesClick(bool move);
    void editHeadersClick();
    void saveMessageAsClick();

    // The attachments of the shown message: "Attached" shows their menu when there are any,
    // and a drag from it carries them out of the program as files.
    AttachmentMenu* attachmentMenu() const { return attachmentMenu_; }
    AttachmentCommands* attachmentCommands() const { return attachmentCommands_; }
    void attachedClick();
    // The data of a drag of every shown attachment; nullptr when there are none.
    QMimeData* attachmentDragData();

    // The folder panel splitter: drag to a window x, then release.
    void dragSplitter(int windowX);
    void releaseSplitter();

    // CommandHandler
    void NewMessage(const MailtoFields& fields, bool atStartUp) override;
    void StartSendReceive() override;
    void MinimizeWindow() override;
    void BackupAll(const std::string& directory) override;
    void OpenMessageFile(const std::string& path) override;

    // FolderContentsObserver: the list follows the changes to the folder it shows, and the
    // tree the unread counts.
    void messageAdded(const std::string& folderBase, const MessageListItem& item) override;
    void messageRemoved(const std::string& folderBase, int number) override;
    void unreadCountChanged(const std::string& folderBase) override;

  signals:
    // The shutdown has run; the program ends.
    void shutDown();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class MainWindowAnimations;

    // Layout: where each panel belongs in the current state.
    int contentTop() const;
    int folderPanelWidth() const;
    int frameTop() const;
    QRect folderPanelRect() const;
    QRect listPanelRect() const;
    QRect messageFrameRect() const;
    void layoutPanels();
    void layoutWithFrameTop(int top);

    void buildParts();
    void connectParts();
    // Keys and focus (main_window_shortcuts.cpp).
    void buildShortcuts();
    void orderTabStops();
    void markSelectedUnread();
    void connectAttachments();
    void buildFolderTree();
    void prepareFolderFiles();
    void finishInterruptedCompression(const std::string& base);
    void showRootNode();
    void readFolderIntoList(const std::string& key, const std::string& base);
    void emptyListShown();
    void enableFolderButtons(const std::string& key);
    void setMessageButtonsEnabled(bool enabled);
    void updateNavigation(int row);
    void showSelectedMessage();
    void displaySource(const std::string& source, bool forceHTML);
    void showHtmlPage(const std::string& path, bool scripts);
    void clearShownMessage();
    void refreshShownNode();
    void saveColumnShares();
    void saveListSettings();
    std::string messageSource(int row) const;
    int messageNumber(int row) const;
    SearchWindow& searchWindow();
    void selectFoundMessage(int row);
    void searchAllFolders(const search::Criteria& criteria);
    // The base names of every folder of the tree, in tree order.
    std::vector<std::string> allFolderBases() const;
    bool handleListKey(QKeyEvent* key);
    bool handleTreeKey(QKeyEvent* key);
    void frameKeyDown(int key);
    void welcome();
    void buildTrayMenu();
    void buildBarMenus();
    void buildSendReceive();
    void checkMailAtStart();
    void connectReplyButtons();
    // A message is shown and no other command runs.
    bool canAnswer() const;
    bool frameMaximized() const;
    std::string textToQuote() const;
    std::string introLineFor(const std::string& ir) const;
    ComposeWindow* composeWindowFor(const NewMessageArgs& args);
    void carryAttachments(ComposeWindow& window, bool withSize);
    void comeBackAfterCompose(ComposeWindow* window, bool animate);
    void printHtmlMessage();
    void htmlPageLoaded();
    std::string printSource() const;
    static void appendWithLinks(RichTextBox& box, const std::string& text, const TextLook& look,
                                std::uint32_t linkColor);
    void enterOpenedFileMode();
    // Removes the first signature the shown message carries; its choice number, 0 for none.
    int takeSignatureOut();
    void openFileAsNewMessage(const std::string& path, const std::string& text);

    // The text menu of the message text (main_window_text_menu.cpp): the link under the mouse
    // goes into its tags, a right click opens it.
    void connectTextMenu();
    void showMessageTextMenu(const QPoint& globalPos);

    // The folder and message menus (main_window_context_menus.cpp): wiring and the message
    // menu's state.
    void connectContextMenus();
    MessageMenuState messageMenuState(int row) const;
    // The commands that work on the selected message (main_window_commands.cpp); false with
    // the refusal sound when none is selected.
    bool selectedMessageInFrame();
    void addSelectedAuthorToAddressBook();
    // Shutdown's work after Exit was allowed (main_window.cpp).
    void closeDown();

    MainWindowTopBar* topBar_;
    FolderPanel* folderPanel_;
    MessageListPanel* listPanel_;
    AboutArea* aboutArea_;
    MessageFrame* messageFrame_;
    MainCommandBox* txtReceive_;
    MarkReadTimer* tmMarkRead_;
    MainWindowAnimations* animations_;
    TrayIcon* tray_;
    ThemedMenu* trayMenu_;
    SendReceiveLauncher* sendReceive_;
    // The bar menus.
    ProgramMenu* programMenu_ = nullptr;
    SendReceiveMenu* sendReceiveMenu_ = nullptr;
    StationeryMenu* stationeryMenu_ = nullptr;
    // The folder and message menus.
    FolderMenu* mnuFolder_ = nullptr;
    MessageMenu* mnuMsg_ = nullptr;
    ContextMenuDialogs menuDialogs_;

    std::string listTag_;  // full path of the index the list shows
    // Where the source of the message shown from the list lies in the folder's data file.
    struct SourceRange {
        std::int32_t start = 0;
        std::int32_t length = 0;
        bool operator==(const SourceRange&) const = default;
    };
    std::optional<SourceRange> shownRange_;
    DisplayState display_;
    bool msgFrameOpen_ = false;
    bool commandMode_ = false;
    BusyFlag busy_;
    bool closing_ = false;
    bool shownByPress_ = false;  // the last press on the tree showed its folder
    int folderWidth_ = 338;
    int newMailArrived_ = 0;
    std::string lastShownNode_;
    std::vector<AttachmentEntry> shownAttachments_;
    AttachmentMenu* attachmentMenu_ = nullptr;
    AttachmentCommands* attachmentCommands_ = nullptr;
    RichTextBox* printText_ = nullptr;
    SearchWindow* searchWindow_ = nullptr;
    SearchResultsWindow* searchResults_ = nullptr;
    bool htmlLoading_ = false;   // the HTML page shown has not finished loading
    bool printWaiting_ = false;  // an HTML print waits for that
    bool openedFile_ = false;
};

}  // namespace orv::ui
