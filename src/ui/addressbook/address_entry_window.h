// The entry window frmABEntry: one contact's name, e-mail address, postal address, phone and
// mobile numbers and comments. The caption follows the name. "OK" refuses a missing name or
// address and asks before taking an address that does not look like one.
#pragma once

#include "addressbook/ab_entry.h"
#include "ui/dialogs/picker_dialog.h"

class QLineEdit;
class QPlainTextEdit;

namespace orv::ui {

class AddressEntryWindow : public PickerDialog {
    Q_OBJECT

  public:
    // Most characters the comments box takes while typing; the record keeps 20 bytes.
    static constexpr int kCommentsTyped = 200;

    explicit AddressEntryWindow(QWidget* parent = nullptr);

    // The boxes from an entry and back (SetABEWindow / GetABEWindow).
    void setEntry(const addressbook::ABEntry& entry);
    addressbook::ABEntry entry() const;

    QLineEdit* nameBox() const { return txtCName_; }
    QLineEdit* mailBox() const { return txtMailAdd_; }
    QPlainTextEdit* addressBox() const { return txtAddress_; }
    QLineEdit* phoneBox() const { return txtPhone_; }
    QLineEdit* mobileBox() const { return txtMobile_; }
    QPlainTextEdit* commentsBox() const { return txtComments_; }

    void okClick() override;
    void cancelClick() override;

  protected:
    void enterPressed(QObject* watched) override;

  private:
    QLineEdit* addLine(const QString& caption, const QString& objectName, int maxLength);
    QPlainTextEdit* addText(const QString& caption, const QString& objectName, int maxLength);
    void updateCaption();
    void layoutBoxes();

    QList<QWidget*> rows_;
    QLineEdit* txtCName_;
    QLineEdit* txtMailAdd_;
    QPlainTextEdit* txtAddress_;
    QLineEdit* txtPhone_;
    QLineEdit* txtMobile_;
    QPlainTextEdit* txtComments_;
};

// Whether the text looks like an e-mail address: an "@" and a "." after it.
bool LooksLikeMailAddress(const QString& address);

}  // namespace orv::ui
