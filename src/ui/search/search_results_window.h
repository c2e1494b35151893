// The results of a search over all folders (frmSearchResults): one row per hit with its
// folder, date, sender and subject, filled while the search runs, with the progress below the
// list. "Stop" ends a running search; afterwards the button reads "Close". Enter, a double
// click or "Show" asks the main window to show the chosen message in its folder.
#pragma once

#include <string>
#include <vector>

#include "search/message_search.h"
#include "ui/desktop/busy_flag.h"
#include "ui/dialogs/picker_dialog.h"

class QLabel;
class QTreeView;

namespace orv::ui {

class SearchResultsModel;

class SearchResultsWindow : public PickerDialog {
    Q_OBJECT

  public:
    explicit SearchResultsWindow(QWidget* parent = nullptr);

    // Lists the hits of the folders (base names, in order), showing the window first.
    void run(const search::Criteria& criteria, const std::vector<std::string>& folders);
    bool running() const { return running_.busy(); }

    SearchResultsModel* model() const { return model_; }
    QTreeView* view() const { return lvResults_; }
    QLabel* progressLabel() const { return lblProgress_; }
    BarButton* closeButton() const { return cmdClose_; }

    // "Show": the selected hit goes to showMessage.
    void okClick() override;
    // "Stop" while searching, else "Close".
    void cancelClick() override;

  signals:
    void showMessage(const std::string& folder, int number);

  private:
    void showProgress(int percent);
    void showOutcome(bool stopped);

    SearchResultsModel* model_;
    QTreeView* lvResults_;
    QLabel* lblProgress_;
    BarButton* cmdClose_;
    BusyFlag running_;
    bool stopRequested_ = false;
};

}  // namespace orv::ui
