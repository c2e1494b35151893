// The main window's message search: "Search" opens the search window and searches, F3 in the
// list searches again from the selected message downward, and a search over all folders
// lists its hits in the results window, from which a hit is shown in its folder.
#include <QApplication>
#include <QLabel>
#include <QTreeView>
#include <cmath>
#include <optional>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "search/message_search.h"
#include "store/folder_tree.h"
#include "ui/desktop/busy_pointer.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_command_box.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/search/search_results_window.h"
#include "ui/search/search_window.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {
namespace {

constexpr std::int64_t kProgressAfterMs = 300;
constexpr std::int64_t kProgressEveryMs = 100;

// "Searching for messages (p%)..." in the list's place: the list is hidden once the search
// takes longer than 300 ms, so it does not repaint, and the text follows every 100 ms. The
// list comes back when the search ends.
class ListSearchProgress {
  public:
    ListSearchProgress(MessageListPanel& panel, int selected)
        : panel_(panel), selected_(selected), last_(desktop().tick()) {}
    ~ListSearchProgress() {
        panel_.progressLabel()->clear();
        panel_.view()->show();
    }
    ListSearchProgress(const ListSearchProgress&) = delete;
    ListSearchProgress& operator=(const ListSearchProgress&) = delete;

    void reached(int row) {
        const std::int64_t now = desktop().tick();
        const bool hidden = panel_.view()->isHidden();
        if (now - last_ <= (hidden ? kProgressEveryMs : kProgressAfterMs)) return;
        last_ = now;
        panel_.view()->hide();
        const double share = double(row - selected_ - 1) / (panel_.itemCount() - selected_ - 1);
        panel_.progressLabel()->setText(
            QStringLiteral("Searching for messages (%1%)...").arg(std::lround(share * 100)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

  private:
    MessageListPanel& panel_;
    int selected_;
    std::int64_t last_;
};

}  // namespace

SearchWindow& MainWindow::searchWindow() {
    if (!searchWindow_) searchWindow_ = new SearchWindow(this);
    return *searchWindow_;
}

void MainWindow::searchForClick() {
    if (!listPanel_->searchButton()->isCaptionEnabled()) return ProgSound(sound::kRefused);
    SearchWindow& window = searchWindow();
    window.setFolder(shownFolder());
    window.showModalCentered();
    if (window.cancelled()) return;
    if (window.allFolders()) return searchAllFolders(window.criteria());
    searchFor();
}

void MainWindow::searchFor() {
    if (!listPanel_->searchButton()->isCaptionEnabled()) return ProgSound(sound::kRefused);
    if (!searchWindow_ || searchWindow_->criteriaEmpty()) return searchForClick();
    const search::Criteria criteria = searchWindow_->criteria();
    std::optional<BusyPointer> busy(std::in_place);
    repaint();
    const int selected = listPanel_->currentRow();
    std::optional<int> hit;
    {
        ListSearchProgress progress(*listPanel_, selected);
        for (int row = selected + 1; row < listPanel_->itemCount() && !hit; ++row) {
            progress.reached(row);
            if (search::MessageMatches(criteria, messageSource(row))) hit = row;
        }
    }
    busy.reset();
    if (!hit) {
        OrvMsgBox("No more message found.", "OK", "Not found");
        return;
    }
    selectFoundMessage(*hit);
}

void MainWindow::selectFoundMessage(int row) {
    listPanel_->selectOnly(row);
    txtReceive_->SendCommand("RefreshListview");
    listPanel_->view()->scrollTo(listPanel_->model()->index(row, 0));
}

std::vector<std::string> MainWindow::allFolderBases() const {
    std::vector<std::string> bases;
    std::vector<std::string> pending{kRootKey};
    while (!pending.empty()) {
        const std::string key = pending.back();
        pending.pop_back();
        if (key != kRootKey) bases.push_back(GetFileByNode(*folderPanel_, key));
        const std::vector<std::string> children = folderPanel_->childKeys(key);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return bases;
}

void MainWindow::searchAllFolders(const search::Criteria& criteria) {
    if (!searchResults_) {
        searchResults_ = new SearchResultsWindow(this);
        connect(searchResults_, &SearchResultsWindow::showMessage, this,
                &MainWindow::showFoundMessage);
    }
    searchResults_->run(criteria, allFolderBases());
}

void MainWindow::showFoundMessage(const std::string& folder, int number) {
    const std::string key = FindNodeByBase(*folderPanel_, folder);
    if (key.empty()) return ProgSound(sound::kRefused);
    if (shownIndex().empty() || shownFolder() != folder) {
        folderPanel_->selectNode(key);
        showFolder(key);
    }
    const int row = listPanel_->indexOfNumber(number);
    // The message may have been deleted or moved since the search found it.
    if (row < 0) return ProgSound(sound::kRefused);
    selectFoundMessage(row);
    if (!msgFrameOpen_) openMsgFrame();
    activateWindow();
}

}  // namespace orv::ui
