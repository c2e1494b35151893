// The themed file dialog (frmOrvFileDialog): a file list over QFileSystemModel with the
// current folder, "Folder up", five buttons for the user's special folders, the file name and
// the file type. It loads or saves one file, or loads several at once.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <string>

#include "ui/dialogs/picker_dialog.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTreeView;

namespace orv::ui {

// The dialog's mode.
enum FDType { fdtLoadFile = 0, fdtSaveFile = 1 };

struct FileDialogRequest {
    QString dialogTitle;
    // The file types separated by the character of code 0, each a description followed by
    // its pattern in parentheses: "E-Mail files (*.eml)".
    QString fileTypes;
    FDType loadSave = fdtLoadFile;
    QString hints;
    QString fileName;
    QString startDir;
    // Placement in twips; used when both sizes exceed the dialog's own.
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    bool multiSelect = false;
};

class FileDialog : public PickerDialog {
    Q_OBJECT

  public:
    static constexpr int kSpecialFolderCount = 5;

    explicit FileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);

    // The chosen file's full path; with multiple selection the full paths of the chosen
    // files separated by the character of code 0; "" after "Cancel".
    QString result() const;

    // The folder the list shows, and the pattern its file type filters by ("*.eml").
    const QString& currentFolder() const { return currentFolder_; }
    const QString& filter() const { return filter_; }
    // The folders behind the special-folder buttons.
    const std::array<QString, kSpecialFolderCount>& specialFolders() const { return special_; }

    QFileSystemModel* model() const { return model_; }
    QTreeView* list() const { return lvMain_; }
    QLineEdit* fileNameBox() const { return txtFileName_; }
    QComboBox* fileTypeBox() const { return Combo1_; }
    BarButton* folderUpButton() const { return cmdFolderUp_; }
    BarButton* specialFolderButton(int index) const { return lblFolder_[index]; }
    QLabel* folderLine() const { return lblFolderText_; }
    // Whether "OK" is grey (a folder is part of a multiple selection).
    bool okGrey() const { return okGrey_; }

    // Shows the folder in the list; false when it is no folder.
    bool showFolder(const QString& path);
    // Selects the items of the shown folder by name (the list must have loaded them).
    void selectNames(const QStringList& names);
    void folderUpClick();
    void specialFolderClick(int index);
    // Double click or Enter on an item: follows a shortcut, opens a folder, takes a file.
    void activateItem(const QModelIndex& index);
    void okClick() override;
    void cancelClick() override;

  protected:
    void enterPressed(QObject* watched) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildSpecialFolders();
    void layoutControls(const QSize& size);
    void placeOnScreen(const FileDialogRequest& request);
    void fillFileTypes(const QString& fileTypes);
    void fileTypeChosen(int index);
    void showFolderLine();
    void selectionChanged();
    QStringList selectedPaths() const;
    QString fullName(const QString& name) const;
    void acceptName(const QString& name);
    void okInLoadMode(const QString& name, int selectedCount);
    void okInSaveMode(QString name);
    bool handleNavigationKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);

    FDType mode_;
    bool multiSelect_;
    bool hasHints_;
    bool settingUp_ = true;
    bool okGrey_ = false;
    QString currentFolder_;
    QString filter_;
    std::array<QString, kSpecialFolderCount> special_;

    QFileSystemModel* model_;
    QLabel* lblHints_;
    QLabel* lblFolderCaption_;
    QLabel* lblFolderText_;
    QTreeView* lvMain_;
    QLabel* lblFileName_;
    QLineEdit* txtFileName_;
    QLabel* lblFileType_;
    QComboBox* Combo1_;
    BarButton* cmdFolderUp_;
    std::array<BarButton*, kSpecialFolderCount> lblFolder_{};
};

// The file dialog, shown modally over the parent. fileTypes is separated by the character of
// code 0; the result is as FileDialog::result() (UTF-8, paths as on disk).
// The folder the first dialog of a run opens in when its caller names none: the desktop's
// Downloads folder, the home folder when there is none; never the program's working folder,
// which may be anything.
QString DefaultStartFolder();

std::string OrvChooseFile(const std::string& dialogTitle, const std::string& fileTypeString,
                          QWidget* parent, FDType loadSave = fdtLoadFile,
                          const std::string& hints = "", const std::string& fileName = "",
                          const std::string& startDir = "", int top = 0, int wLeft = 0,
                          int height = 0, int width = 0, bool multiSelect = false);

}  // namespace orv::ui
