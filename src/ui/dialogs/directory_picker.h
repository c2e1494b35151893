// The themed directory picker: a tree of the file system's folders under a prompt, starting
// at the home folder.
#pragma once

#include <QString>
#include <string>

#include "ui/dialogs/picker_dialog.h"

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace orv::ui {

class DirectoryPicker : public PickerDialog {
    Q_OBJECT

  public:
    explicit DirectoryPicker(const QString& prompt, QWidget* parent = nullptr);

    QTreeView* tree() const { return tvFolders_; }
    // The selected folder's path; "" when none is selected.
    QString chosenFolder() const;
    void selectFolder(const QString& path);

    void okClick() override;

  private:
    QFileSystemModel* model_;
    QLabel* lblPrompt_;
    QTreeView* tvFolders_;
};

// Shows the picker modally over the owner; the chosen folder, or "" when cancelled.
std::string BrowseForFolder(const std::string& title, QWidget* owner);

}  // namespace orv::ui
