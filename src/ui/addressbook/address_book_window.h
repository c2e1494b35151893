// The address book window frmAddressbook: the address folders as a tree ("Main" and one child
// per other folder), the entries of the selected folder as a list, and the buttons that add,
// edit, delete, search, import, export and move entries, create, rename and delete folders,
// and hand the chosen addresses to a compose window, a new message or the clipboard.
#pragma once

#include <QIcon>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/addressbook/recipient_target.h"
#include "ui/theme/themed_window.h"

class QLabel;
class QTreeWidgetItem;

namespace orv::ui {

class AddressEntryList;
class AddressEntryWindow;
class AddressFolderTree;
class BarButton;
class FrameBar;

struct AddressBookOptions {
    // The compose window the add buttons and double clicks fill; nullptr when the book is
    // opened on its own. It must outlive the book (the book is its child window).
    RecipientTarget* target = nullptr;
    // The picture of the folders in the tree.
    QIcon folderIcon;
    // Without a target, a double click opens a new message to these recipients.
    std::function<void(const std::string& recipients)> newMessage;
};

class AddressBookWindow : public ThemedDialog {
    Q_OBJECT

  public:
    enum class Button {
        NewFolder,
        DeleteFolder,
        Add,
        Properties,
        Delete,
        Search,
        Import,
        Export,
        Clipboard,
        AddTo,
        AddCC,
        AddBCC,
        Close,
        Count
    };

    explicit AddressBookWindow(AddressBookOptions options, QWidget* parent = nullptr);

    // Opening: the tree built, "Main" selected and expanded, its entries shown.
    void load();

    AddressFolderTree* folderTree() const { return lstFolders_; }
    AddressEntryList* entryList() const { return lvAddresses_; }
    BarButton* button(Button which) const { return buttons_[static_cast<std::size_t>(which)]; }
    // The selected folder's name ("" for none).
    std::string selectedFolder() const;
    // The recipient text of the selected entries, in list order.
    std::vector<std::string> selectedRecipients() const;

    // Runs the entry window modally; true for OK. Tests replace it to fill the window.
    std::function<bool(AddressEntryWindow&)> runEntryWindow;
    // Chooses a file with the themed file dialog: title, file types (separated by the
    // character of code 0), save or load, hints; "" when cancelled. Tests replace it.
    std::function<std::string(const std::string& title, const std::string& types, bool save,
                              const std::string& hints)>
        chooseFile;

    // Folders.
    void folderClick(const std::string& key);
    void newFolderClick();
    void renameFolder(QTreeWidgetItem* item, const QString& newName);
    void deleteFolderClick();
    void folderDoubleClick(const std::string& key);
    // Entries.
    void addEntryClick();
    void propertiesClick();
    void renameEntry(QTreeWidgetItem* item);
    void deleteEntriesClick();
    void entryClick();
    void entryDoubleClick();
    void searchClick();
    void moveEntries(const std::vector<std::string>& keys, const std::string& folder);
    // Handing addresses on.
    void addToTargetClick(RecipientTarget::Field field);
    void clipboardClick();
    // Files.
    void importClick();
    void exportClick();
    void closeClick();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildFrame();
    void buildButtons();
    void connectParts();
    void layoutParts();
    void buildTree();
    QTreeWidgetItem* addFolderNode(const std::string& name);
    QTreeWidgetItem* addEntryItem(int number, const std::string& name, const std::string& mail);
    void selectFolder(const std::string& key);
    QTreeWidgetItem* folderNode(const std::string& key) const;
    void showEntries(const std::string& folder);
    void sortEntries();
    void addToTarget(RecipientTarget::Field field);
    void newMessageTo(const std::string& recipients);
    void importFile(const std::string& path);
    bool handleTreeKey(int key, Qt::KeyboardModifiers modifiers);
    bool handleListKey(int key);

    AddressBookOptions options_;
    bool filling_ = false;     // items are being filled in, not edited
    std::string shownFolder_;  // the folder whose entries the list holds
    AddressFolderTree* lstFolders_;
    AddressEntryList* lvAddresses_;
    QLabel* lblTitle_;
    FrameBar* shTop_;
    FrameBar* shBottom_;
    std::array<BarButton*, static_cast<std::size_t>(Button::Count)> buttons_{};
};

// The record number of an entry item's key ("Address12" is 12).
int RecordNumberOfKey(const std::string& key);

}  // namespace orv::ui
