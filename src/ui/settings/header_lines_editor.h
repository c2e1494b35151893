// The header line editor (frmMailHeaders, "Mail header editor"): a sorted list of a message's
// header lines ("Name: value"), a tag name and a value field, "Add/Change", "Delete", "OK" and
// "Cancel". The caller fills the list, shows the window and reads the lines back unless the
// window's tag is "0" (cancelled).
#pragma once

#include <QStringList>

#include "ui/theme/themed_window.h"

class QLineEdit;
class QListWidget;

namespace orv::ui {

class HeaderLinesEditor : public ThemedDialog {
    Q_OBJECT

  public:
    explicit HeaderLinesEditor(const QStringList& lines, QWidget* parent = nullptr);

    QStringList lines() const;
    // "0" after Cancel, "" otherwise.
    const QString& tag() const { return tag_; }

    QListWidget* list() const { return lstMailHeaders_; }
    QLineEdit* nameField() const { return txtName_; }
    QLineEdit* valueField() const { return txtValue_; }

    void lineChosen();
    void addChangeClick();
    void deleteClick();
    void okClick();
    void cancelClick();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int lineOf(const QString& name) const;

    QListWidget* lstMailHeaders_;
    QLineEdit* txtName_;
    QLineEdit* txtValue_;
    QString tag_;
};

}  // namespace orv::ui
