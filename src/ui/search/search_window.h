// The search window (frmSearch): the four criteria "From:", "To:", "Subject:" and "Message:",
// the folder searched and the choice of searching all folders. It is hidden, not deleted,
// after each use, so its criteria stay for the next search and for F3. "Search" (or Enter)
// with every criterion empty says so and stays open; "Cancel" (or Escape) closes it with the
// tag "0".
#pragma once

#include <string>

#include "search/message_search.h"
#include "ui/dialogs/picker_dialog.h"

class QCheckBox;
class QLineEdit;

namespace orv::ui {

class SearchWindow : public PickerDialog {
    Q_OBJECT

  public:
    explicit SearchWindow(QWidget* parent = nullptr);

    // Shows the folder's base name in "in Folder:", each "-" as "\".
    void setFolder(const std::string& base);

    // The criteria as typed (UTF-8); an empty box is no criterion.
    std::string from() const;
    std::string recipient() const;
    std::string subject() const;
    std::string message() const;
    search::Criteria criteria() const;
    bool criteriaEmpty() const;
    // "All folders" is checked: the search lists the hits of every folder.
    bool allFolders() const;

    QLineEdit* fromBox() const { return txtFrom_; }
    QLineEdit* recipientBox() const { return txtRcpt_; }
    QLineEdit* subjectBox() const { return txtSubject_; }
    QLineEdit* messageBox() const { return txtMessage_; }
    QLineEdit* folderBox() const { return txtFolder_; }
    QCheckBox* allFoldersBox() const { return chkAllFolders_; }

    void okClick() override;
    void cancelClick() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* addRow(const QString& caption, const QString& objectName, int row,
                      const QRect& room);

    QLineEdit* txtFrom_;
    QLineEdit* txtRcpt_;
    QLineEdit* txtSubject_;
    QLineEdit* txtMessage_;
    QLineEdit* txtFolder_;
    QCheckBox* chkAllFolders_;
};

}  // namespace orv::ui
