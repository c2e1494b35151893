/*
 * Lists the hits of a search over several folders while that search runs in the window's own
 * thread. run clears the model, turns the cancel button into "Stop", shows the window and calls
 * SearchFolders synchronously; its callbacks append each hit to the model, report progress
 * (pumping events so the window stays usable) and poll stopRequested_. While running_ is held, a
 * second run and "Show" are refused and "Stop" only sets stopRequested_. Afterwards the button
 * reads "Close" again, the outcome text and sound appear, and the first hit is selected.
 */
#include "ui/search/search_results_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/search/search_results_model.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"
#include "ui/theme/themed_window.h"

namespace orv::ui {
namespace {

// The progress line's height and its gap under the list, plus the point sizes of the list and
// progress fonts.
constexpr int kProgressHeight = 24;
constexpr int kGap = 6;
constexpr double kListPoints = 12;
constexpr double kProgressPoints = 15;

// 0 gives "No message found.", 1 the singular and, for example, 5 gives "5 messages found."; a
// stopped search adds a second sentence.
QString OutcomeText(int found, bool stopped) {
    QString text = found == 0   ? QStringLiteral("No message found.")
                   : found == 1 ? QStringLiteral("1 message found.")
                                : QStringLiteral("%1 messages found.").arg(found);
    if (stopped) text += QStringLiteral(" The search was stopped.");
    return text;
}

}  // namespace

SearchResultsWindow::SearchResultsWindow(QWidget* parent)
    : PickerDialog(QStringLiteral("frmSearchResults"), QStringLiteral("Found in all folders"),
                   parent),
      model_(new SearchResultsModel(this)) {
    // room is the area the frame leaves for the list and the progress line; everything below is
    // placed inside it.
    const QRect room = layoutFrame(QSize(780, 480));
    okButton()->setCaption(QStringLiteral("Show"));
    okButton()->setObjectName(QStringLiteral("cmdShow"));
    // The cancel button is kept as cmdClose_ because run switches its caption between "Stop" and
    // "Close".
    cmdClose_ = cancelButton();
    cmdClose_->setCaption(QStringLiteral("Close"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    lvResults_ = new QTreeView(this);
    lvResults_->setObjectName(QStringLiteral("lvResults"));
    lvResults_->setModel(model_);
    lvResults_->setRootIsDecorated(false);
    lvResults_->setUniformRowHeights(true);
    lvResults_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvResults_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvResults_->setFont(DisplayFont(kListPoints));
    lvResults_->setStyleSheet(
        QStringLiteral("QTreeView { background: black; color: white; border: 1px solid #9F98FF;"
                       " selection-background-color: #9F98FF; selection-color: black; }"
                       "QHeaderView::section { background: #9F98FF; color: black; border: 0px;"
                       " padding: 1px 4px; }"));
    // The list takes the room's height less the progress line and the gap, leaving the progress
    // line at the bottom.
    lvResults_->setGeometry(room.left(), room.top(), room.width(),
                            room.height() - kProgressHeight - kGap);
    const int width = room.width();
    // The first three columns get 20, 22 and 25 percent of the width; for a width of 760 that is
    // 152, 167 and 190 pixels, and Subject stretches over the rest.
    for (const auto& [column, share] : {std::pair{int(SearchResultsModel::Folder), 20},
                                        {int(SearchResultsModel::Date), 22},
                                        {int(SearchResultsModel::Sender), 25}})
        lvResults_->header()->resizeSection(column, width * share / 100);
    lvResults_->header()->setStretchLastSection(true);
    lblProgress_ = MakeThemeLabel(this, palette::link, kProgressPoints);
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    // QRect::bottom() is the last pixel row, so adding 1 makes the label's last row the room's
    // last row.
    lblProgress_->setGeometry(room.left(), room.bottom() - kProgressHeight + 1, room.width(),
                              kProgressHeight);
    // A double click acts as "Show".
    connect(lvResults_, &QTreeView::doubleClicked, this, [this] { okClick(); });
    watchKeys();
}

void SearchResultsWindow::run(const search::Criteria& criteria,
                              const std::vector<std::string>& folders) {
    // A run asked for while one is going only sounds a refusal; the running search is left alone.
    if (running()) return ProgSound(sound::kRefused);
    // The hold covers the rest of run; okClick, cancelClick and a nested run check running()
    // meanwhile.
    const BusyFlag::Hold hold = running_.hold();
    // Resetting the flag keeps a stop asked for in an earlier search from ending this one at once.
    stopRequested_ = false;
    model_->clear();
    cmdClose_->setCaption(QStringLiteral("Stop"));
    // Only a hidden window is centred, so a window already showing keeps its place.
    if (!isVisible()) {
        CenterOnWorkArea(this);
        show();
    }
    raise();
    activateWindow();
    showProgress(0);
    // The call returns only when every folder is searched or the stop predicate has returned true;
    // the hit callback appends rows one by one.
    search::SearchFolders(
        criteria, folders, [this](const search::Hit& hit) { model_->append(hit); },
        [this](int percent) { showProgress(percent); }, [this] { return stopRequested_; });
    cmdClose_->setCaption(QStringLiteral("Close"));
    showOutcome(stopRequested_);
    // Selecting the first hit and focusing the list lets Enter show it straight away.
    if (model_->rowCount() > 0) {
        lvResults_->setCurrentIndex(model_->index(0, 0));
        lvResults_->setFocus();
    }
}

void SearchResultsWindow::showProgress(int percent) {
    lblProgress_->setText(QStringLiteral("Searching for messages (%1%)...").arg(percent));
    // The search runs in the window's own thread: "Stop" and the list must stay usable.
    QApplication::processEvents();
}

void SearchResultsWindow::showOutcome(bool stopped) {
    const int found = model_->rowCount();
    lblProgress_->setText(OutcomeText(found, stopped));
    // An empty result sounds a refusal, any hit the work-done sound.
    ProgSound(found == 0 ? sound::kRefused : sound::kWorkDone);
}

void SearchResultsWindow::okClick() {
    // A folder shown while the search reads it could be compressed under the search's feet.
    const QModelIndex current = lvResults_->currentIndex();
    if (running() || !current.isValid()) return ProgSound(sound::kRefused);
    ProgSound(sound::kClick);
    // The hit is copied out of the model before the signal is emitted.
    const search::Hit hit = model_->hit(current.row());
    emit showMessage(hit.folder, hit.number);
}

void SearchResultsWindow::cancelClick() {
    ProgSound(sound::kClick);
    // While searching, "Stop" only raises the flag; the search sees it through its stop callback,
    // run then returns and the outcome text says it was stopped.
    if (running()) {
        stopRequested_ = true;
        return;
    }
    PickerDialog::cancelClick();
}

}  // namespace orv::ui
