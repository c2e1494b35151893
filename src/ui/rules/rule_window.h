// The rule window (frmFilters, "Mail filtering Rule"): the name of one filter rule, its eight
// conditions and seven actions as check lists, whether all or one condition must hold, and a
// summary of the whole rule. "OK" stores the rule key; "Cancel" changes nothing. Beyond
// editing, the rule can be tried on a folder's stored messages (nothing changes) and the
// rule list applied to a folder, with a one-step undo of the moves of that run.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "rules/rule_editing.h"
#include "rules/rule_folder_run.h"
#include "ui/theme/themed_window.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QRadioButton;

namespace orv::ui {

class BarButton;
class ConditionWindow;

class RuleWindow : public ThemedDialog {
    Q_OBJECT

  public:
    // The window for rule key number `keyNumber`, with its stored values when loadStored.
    RuleWindow(int keyNumber, bool loadStored, QWidget* parent = nullptr);

    // Shows a dialog the window opens (condition window, folder picker) modally; tests
    // replace it to fill the dialog and press its buttons.
    std::function<void(ThemedDialog&)> runDialog;
    // Chooses a file for the reply and sound actions (title, file types); "" when cancelled.
    std::function<std::string(const std::string&, const std::string&)> chooseFile;

    const rules::EditedRule& editedRule() const { return rule_; }
    bool stored() const { return stored_; }

    QLineEdit* nameBox() const { return txtFilterName_; }
    QListWidget* conditionList() const { return lstConditions_; }
    QListWidget* actionList() const { return lstOrders_; }
    QRadioButton* andOption() const { return optAnd_; }
    QPlainTextEdit* summaryBox() const { return txtFilterText_; }
    QListWidget* matchList() const { return lstMatches_; }
    QLabel* progressLine() const { return lblProgress_; }

    // Ticks or unticks a row as a click on its check box does.
    void setConditionTicked(int n, bool ticked);
    void setActionTicked(int m, bool ticked);
    // "Edit..." for the selected condition.
    void editClick();
    void okClick();
    void cancelClick();
    void helpClick();
    // "Test against a folder": lists the folder's messages the edited rule matches.
    void testAgainstFolder(const std::string& folder);
    // "Run now on a folder": applies the stored rule list to the folder's messages.
    void runNowOnFolder(const std::string& folder);
    void undoRunClick();
    const std::vector<rules::RuleMove>& lastRunMoves() const { return lastRun_; }

  private:
    void buildControls();
    void fillLists();
    void loadStoredRule();
    QString conditionRowText(int n) const;
    QString actionRowText(int m) const;
    void refreshRows();
    void rebuildSummary();
    void conditionRowChanged(QListWidgetItem* item);
    void actionRowChanged(QListWidgetItem* item);
    void tickRow(QListWidget* list, int row, bool ticked);
    void editCondition(int n);
    void setUpAccounts(ConditionWindow& window, int n);
    void takeConditionWindow(const ConditionWindow& window, int n);
    void actionTicked(int m, bool ticked);
    void askForwardAddress();
    void askFile(int m);
    void askFolder();
    bool rowTicked(QListWidget* list, int row) const;
    std::string pickFolder(const QString& purpose);

    int keyNumber_;
    rules::EditedRule rule_;
    bool updating_ = false;
    bool stored_ = false;
    bool forwardTyped_ = false;
    std::vector<rules::RuleMove> lastRun_;
    QLineEdit* txtFilterName_;
    QListWidget* lstConditions_;
    QListWidget* lstOrders_;
    QRadioButton* optAnd_;
    QRadioButton* optOr_;
    QPlainTextEdit* txtFilterText_;
    QListWidget* lstMatches_;
    QLabel* lblProgress_;
    BarButton* cmdUndoRun_;
};

}  // namespace orv::ui
