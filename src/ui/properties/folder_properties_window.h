// The folder properties window (frmFolderProps): the folder's name and path, its message
// counts, its files with their total and unused sizes, and the buttons "Compress", "Back up"
// and "OK". The values are read once when the window opens.
#pragma once

#include <string>

#include "ui/properties/properties_window.h"

class QListWidget;

namespace orv::ui {

class FolderPropertiesWindow : public PropertiesWindow {
    Q_OBJECT

  public:
    FolderPropertiesWindow(const std::string& base, const QIcon& icon, QWidget* parent = nullptr);

    QLineEdit* folderField() const { return txtFolder_; }
    QLabel* messagesLabel() const { return lblMessages_; }
    QListWidget* filesList() const { return lstFiles_; }
    QLabel* totalSizeLabel() const { return lblTotalSize_; }
    QLabel* unusedSizeLabel() const { return lblUnusedSize_; }
    BarButton* compressButton() const { return cmdCompress_; }
    BarButton* backUpButton() const { return cmdBackUp_; }

    // A folder without unused bytes says so and stays; otherwise the window closes and asks
    // its caller to compress the folder.
    void compressClick();
    // The backup of this folder, its dialogs owned by this window.
    void backUpClick();
    bool compressRequested() const { return compressRequested_; }

  private:
    std::string base_;
    QLineEdit* txtFolder_;
    QLabel* lblMessages_;
    QListWidget* lstFiles_;
    QLabel* lblTotalSize_;
    QLabel* lblUnusedSize_;
    BarButton* cmdCompress_;
    BarButton* cmdBackUp_;
    bool compressRequested_ = false;
};

}  // namespace orv::ui
