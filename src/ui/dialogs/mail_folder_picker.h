// The mail folder picker (frmFolderDlg): the folder tree without the Trash, in which the
// caller forbids some folders through NotAllowed. "OK" is grey while a forbidden folder is
// selected. After the modal show the caller reads cancelled() and selectedKey().
#pragma once

#include <QIcon>
#include <functional>
#include <string>

#include "ui/dialogs/picker_dialog.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv::ui {

// Whether a folder node may not be chosen. notAllowed is a ";"-separated list: an entry
// refuses every node whose key contains it, an entry with a leading "&" only the node whose
// key is the rest. The root and the folder selected in the main window are always refused.
bool FolderRefused(const std::string& key, const std::string& notAllowed,
                   const std::string& mainSelectedKey);

class MailFolderPicker : public PickerDialog {
    Q_OBJECT

  public:
    // The picture of a folder node by its image name ("Inbox", "FolderClosed", ...).
    using NodeImages = std::function<QIcon(const std::string& image)>;

    // Builds the tree from the folder files; mainSelectedKey is the node the main window shows.
    explicit MailFolderPicker(const std::string& mainSelectedKey, const NodeImages& images = {},
                              QWidget* parent = nullptr);

    void setNotAllowed(const std::string& notAllowed);
    const std::string& notAllowed() const { return notAllowed_; }

    QTreeWidget* tree() const { return tvFolders_; }
    // The line above the tree; callers that pick a folder for another purpose set its text.
    QLabel* introLabel() const { return lblIntro_; }
    // The selected node's key; "" when none is selected.
    std::string selectedKey() const;
    // Selects the node; false when there is none of that key.
    bool selectNode(const std::string& key);
    // Whether "OK" is shown as refused.
    bool okRefused() const;

    void okClick() override;
    void cancelClick() override;

  private:
    void buildTree(const NodeImages& images);
    void selectionChanged();

    std::string mainSelectedKey_;
    std::string notAllowed_;
    QLabel* lblIntro_;
    QTreeWidget* tvFolders_;
};

}  // namespace orv::ui
