// The condition window (frmFilterSettings): the patterns of one condition in a sorted list
// with the choice whether all or one of them must match, or, for the account condition, the
// accounts to tick. A regular expression is checked as it is typed and a refused one is shown
// in the warning colour with the reason. Address patterns can be picked from the address
// book, which hands the chosen entries to the window as their bare addresses. The rule window sets
// it up, shows it modally and reads it back unless tag() is "0" (cancelled).
#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "ui/addressbook/recipient_target.h"
#include "ui/theme/themed_window.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace orv::ui {

class BarButton;

class ConditionWindow : public ThemedDialog, public RecipientTarget {
    Q_OBJECT

  public:
    explicit ConditionWindow(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setIntroduction(const QString& text);
    // Address completion in the input box, and the address book button.
    void setTextAddress(bool on);
    void setEntries(const std::vector<std::string>& entries);
    // Chooses "And" or "Or".
    void setAllEntries(bool all);
    // Account mode: the accounts (key, name) to tick; the input, the entry list and "Add" and
    // "Delete" are hidden.
    void showAccounts(const std::vector<std::pair<std::string, std::string>>& accounts,
                      const std::vector<std::string>& ticked);

    // The entries in the list's sorted order, the "And" choice, the ticked account keys.
    std::vector<std::string> entries() const;
    bool allEntries() const;
    std::vector<std::string> tickedAccounts() const;
    const QString& tag() const { return tag_; }

    QLineEdit* inputBox() const { return txtFilterName_; }
    QListWidget* entryList() const { return lstFilterEntrys_; }
    QListWidget* accountList() const { return lstAccounts_; }
    QRadioButton* andOption() const { return optAnd_; }
    // The reason a typed regular expression is refused; empty while the entry is usable.
    QString shownProblem() const;

    void addClick();
    void deleteClick();
    void okClick();
    void cancelClick();
    void entryDoubleClicked();
    void addressBookClick();
    // The address book's chosen entries become patterns: their bare addresses.
    void AddRecipients(Field field, const std::vector<std::string>& entries) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void checkTypedEntry();
    bool accountMode() const;

    bool textAddress_ = false;
    QString tag_;
    QLabel* lblTitle_;
    QLabel* lblIntro_;
    QLineEdit* txtFilterName_;
    QLabel* lblProblem_;
    QListWidget* lstFilterEntrys_;
    QListWidget* lstAccounts_;
    QRadioButton* optAnd_;
    QRadioButton* optOr_;
    BarButton* cmdAdd_;
    BarButton* cmdDelete_;
    BarButton* cmdAddressBook_;
};

}  // namespace orv::ui
