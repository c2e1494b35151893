/*
 * Lays out the message list's right panel: three header buttons above a QTreeView over the model,
 * plus a column of side buttons. Column widths are kept as per-mille shares of the header width.
 * layoutColumns turns the shares into pixels on every resize, and dragging a header's right edge
 * moves pixels between neighbours and stores the new shares. A header click emits sortRequested
 * with its model column, and the model's layoutChanged redraws the sort triangles.
 * StackedCaptionButton lays three click-through labels over a BarButton and names the bar for
 * screen readers from their text.
 */
#include "ui/main_window/message_list_panel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeView>
#include <cmath>

#include "ui/main_window/message_list_model.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

// Height of the header buttons; the list starts this far down plus kGap.
constexpr int kHeaderHeight = 26;
// The model column each header sorts by: subject, author, time of receipt.
constexpr int kSortColumns[] = {0, 1, 3};
constexpr int kGap = 4;
// Width of the side button column at the panel's right edge.
constexpr int kSideWidth = 96;
constexpr int kStackedHeight = 74;
constexpr int kSideButtonHeight = 30;
// Pixels at a header's right end where a press starts an edge drag instead of a click.
constexpr int kEdgeGrip = 5;
// Neither column next to a dragged edge may get narrower than this.
constexpr int kMinColumnWidth = 15;
// Shares are stored in thousandths of the header width.
constexpr int kPerMille = 1000;

}  // namespace

StackedCaptionButton::StackedCaptionButton(const QColor& fill, const std::array<QString, 3>& lines,
                                           QWidget* parent)
    : QWidget(parent), bar_(new BarButton(QString(), this)) {
    bar_->setFillColor(fill);
    connect(bar_, &BarButton::clicked, this, &StackedCaptionButton::clicked);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = MakeThemeLabel(this, palette::caption, 13, lines[i]);
        labels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The caption passes its clicks on to the bar beneath it.
        labels_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The screen-reader name is set from the initial lines; setLine renews it.
    nameForScreenReaders();
}

// The header of the sorted column carries the triangle of the order (1 is newest first).
void MessageListPanel::showSortMark() {
    // Only the header whose model column matches the model's sort column gets a triangle. With
    // column 3 and order 1, Date shows Descending and the others show none; model column 2 has no
    // header, so sorting by it shows no mark.
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        BarButton::SortMark mark = BarButton::SortMark::None;
        if (kSortColumns[i] == model_->sortColumn())
            mark = model_->sortOrder() == 1 ? BarButton::SortMark::Descending
                                            : BarButton::SortMark::Ascending;
        headers_[i]->setSortMark(mark);
    }
}

void StackedCaptionButton::setLine(int line, const QString& text) {
    // line must be 0, 1 or 2; the screen-reader name is rebuilt after each change.
    labels_[static_cast<std::size_t>(line)]->setText(text);
    nameForScreenReaders();
}

// The bar itself has no caption; a screen reader names it by the lines above it.
void StackedCaptionButton::nameForScreenReaders() {
    QStringList lines;
    // Empty lines are skipped, so "Mark", "" and "read" give "Mark read" without a double space.
    for (const QLabel* label : labels_)
        if (!label->text().isEmpty()) lines << label->text();
    bar_->setAccessibleName(lines.join(QLatin1Char(' ')));
}

QString StackedCaptionButton::line(int line) const {
    return labels_[static_cast<std::size_t>(line)]->text();
}

void StackedCaptionButton::setCaptionEnabled(bool enabled) {
    for (QLabel* label : labels_) {
        // The labels are recoloured through their palette and the bar is told separately, since
        // each draws its own part.
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, enabled ? palette::caption : palette::disabled);
        label->setPalette(colours);
    }
    bar_->setCaptionEnabled(enabled);
}

bool StackedCaptionButton::isCaptionEnabled() const {
    return bar_->isCaptionEnabled();
}

void StackedCaptionButton::resizeEvent(QResizeEvent*) {
    bar_->setGeometry(rect());
    const int lineHeight = (height() - 6) / 3;
    for (std::size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->setGeometry(0, 2 + static_cast<int>(i) * lineHeight, width() - 8, lineHeight);
}

MessageListPanel::MessageListPanel(QWidget* parent)
    : QWidget(parent),
      model_(new MessageListModel(this)),
      view_(new QTreeView(this)),
      lblCompressing_(MakeThemeLabel(this, palette::link, 16)),
      ptMarkRead_(new StackedCaptionButton(palette::lilac, {"Mark", "message", "read"}, this)),
      imSearch_(new BarButton(QStringLiteral("Search"), this)),
      imDelMsg_(new BarButton(QStringLiteral("Delete"), this)),
      ptMFrame_(new StackedCaptionButton(palette::peach, {"Open", "message", "frame"}, this)) {
    const char* captions[] = {"Subject", "From", "Date"};
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        headers_[i] = new BarButton(QString::fromLatin1(captions[i]), this);
        headers_[i]->setFillColor(palette::lilac);
        headers_[i]->setCaptionPoints(14);
        // The filter watches for presses on the header's right edge, which start a column resize.
        headers_[i]->installEventFilter(this);
        connect(headers_[i], &BarButton::clicked, this,
                [this, column = kSortColumns[i]] { emit sortRequested(column); });
    }
    // sortBy ends with layoutChanged, so the triangles follow every re-sort; the next line draws
    // them for the model's initial order.
    connect(model_, &QAbstractItemModel::layoutChanged, this, &MessageListPanel::showSortMark);
    showSortMark();
    headers_[0]->setEnds(BarButton::Ends::RoundLeft);
    headers_[0]->setObjectName(QStringLiteral("ptSubject"));
    headers_[1]->setObjectName(QStringLiteral("ptAuthor"));
    headers_[2]->setObjectName(QStringLiteral("ptDate"));

    lblCompressing_->setObjectName(QStringLiteral("lblCompressing"));
    lblCompressing_->setAlignment(Qt::AlignCenter);

    view_->setObjectName(QStringLiteral("lvMsgs"));
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setDragEnabled(true);
    // Rows can be dragged out of the list, but nothing can be dropped on it.
    view_->setDragDropMode(QAbstractItemView::DragOnly);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->header()->hide();
    // The receipt-time column exists only as a sort key and is never shown.
    view_->setColumnHidden(MessageListModel::RDate, true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setStyleSheet(
        QStringLiteral(
            "QTreeView { background: black; color: white; selection-background-color: #9F98FF;"
            " selection-color: black; outline: 0; }"
            "QScrollBar:vertical { background: black; width: 12px; }"
            "QScrollBar::handle:vertical { background: #CF6760; border-radius: 5px; min-height: "
            "24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }") +
        FocusFrameStyle(QStringLiteral("QTreeView")));
    // The progress label shares the list's rectangle and was created after the view, so raise puts
    // the list back on top.
    view_->raise();

    ptMarkRead_->setObjectName(QStringLiteral("ptMarkRead"));
    imSearch_->setObjectName(QStringLiteral("imSearch"));
    imSearch_->setFillColor(palette::redOrange);
    imDelMsg_->setObjectName(QStringLiteral("imDelMsg"));
    imDelMsg_->setFillColor(palette::red);
    ptMFrame_->setObjectName(QStringLiteral("ptMFrame"));
    for (BarButton* side : {imSearch_, imDelMsg_}) side->setCaptionPoints(14);
}

BarButton* MessageListPanel::headerButton(int column) const {
    // column must be 0, 1 or 2.
    return headers_[static_cast<std::size_t>(column)];
}

void MessageListPanel::setAuthorCaption(const QString& caption) {
    headers_[1]->setCaption(caption);
}

void MessageListPanel::setColumnShares(int subject, int author) {
    // A share of zero or less takes the default. The date column gets the rest, never below zero:
    // 500 and 300 leave 200.
    shares_[0] = subject > 0 ? subject : 486;
    shares_[1] = author > 0 ? author : 307;
    shares_[2] = std::max(0, kPerMille - shares_[0] - shares_[1]);
    layoutColumns();
}

std::array<int, 3> MessageListPanel::currentShares() const {
    return shares_;
}

std::array<int, 3> MessageListPanel::sharesOfWidths() const {
    std::array<int, 3> shares{};
    // A width of at least 1 avoids dividing by zero while the panel is narrower than the side
    // column.
    const int full = std::max(1, headerWidth());
    for (std::size_t i = 0; i < shares.size(); ++i)
        shares[i] = static_cast<int>(std::lround(widths_[i] * double(kPerMille) / full));
    return shares;
}

void MessageListPanel::dragColumnEdge(int column, int dx) {
    // Only the edges after Subject and Author can move; the Date column always ends at the bar's
    // end.
    if (column < 0 || column > 1) return;
    const auto left = static_cast<std::size_t>(column);
    // The pair's combined width stays fixed, so no other column moves. With widths 200 and 100 and
    // dx +120, the left is clamped to 285 and the right becomes 15.
    const int total = widths_[left] + widths_[left + 1];
    const int newLeft = std::clamp(widths_[left] + dx, kMinColumnWidth, total - kMinColumnWidth);
    widths_[left] = newLeft;
    widths_[left + 1] = total - newLeft;
    // Storing shares rather than pixels lets the next resize keep the dragged proportions.
    shares_ = sharesOfWidths();
    layoutColumns();
}

int MessageListPanel::headerWidth() const {
    return std::max(0, width() - kSideWidth - kGap);
}

void MessageListPanel::layoutColumns() {
    const int full = headerWidth();
    // Integer division rounds down and the last column takes the remainder, so the widths add up
    // to the full width. For 700 pixels: 340, 214 and 146.
    widths_[0] = full * shares_[0] / kPerMille;
    widths_[1] = full * shares_[1] / kPerMille;
    widths_[2] = full - widths_[0] - widths_[1];  // the last column reaches the bar's end
    int x = 0;
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        // The first two headers are 2 pixels narrower to leave a gap between buttons. The list's
        // last column is 14 pixels narrower than its header.
        headers_[i]->setGeometry(x, 0, widths_[i] - (i < 2 ? 2 : 0), kHeaderHeight);
        view_->setColumnWidth(static_cast<int>(i), widths_[i] - (i == 2 ? 14 : 0));
        x += widths_[i];
    }
}

void MessageListPanel::resizeEvent(QResizeEvent*) {
    const int listWidth = headerWidth();
    // The list and the progress label fill the area under the header row, as wide as the headers.
    const QRect listArea(0, kHeaderHeight + kGap, listWidth, height() - kHeaderHeight - kGap);
    view_->setGeometry(listArea);
    lblCompressing_->setGeometry(listArea);
    const int sideX = listWidth + kGap;
    ptMarkRead_->setGeometry(sideX, 0, kSideWidth, kStackedHeight);
    imSearch_->setGeometry(sideX, kStackedHeight + kGap, kSideWidth, kSideButtonHeight);
    imDelMsg_->setGeometry(sideX, kStackedHeight + kSideButtonHeight + 2 * kGap, kSideWidth,
                           kSideButtonHeight);
    // The frame button sits at the bottom but never rises above the three buttons over it: it
    // stays at y 146 or lower.
    ptMFrame_->setGeometry(
        sideX,
        std::max(kStackedHeight + 2 * kSideButtonHeight + 3 * kGap, height() - kStackedHeight),
        kSideWidth, kStackedHeight);
    // The columns are laid out again because the header width follows the panel width.
    layoutColumns();
}

bool MessageListPanel::eventFilter(QObject* watched, QEvent* event) {
    int column = -1;
    // Only the Subject and Author headers have a draggable right edge; every other watched object
    // passes through.
    for (std::size_t i = 0; i < 2; ++i)
        if (watched == headers_[i]) column = static_cast<int>(i);
    if (column < 0) return QWidget::eventFilter(watched, event);
    auto* button = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = static_cast<int>(mouse->position().x());
        // The edge zone is the last kEdgeGrip pixels of the header in its own coordinates.
        const bool onEdge = x >= button->width() - kEdgeGrip;
        // The press is consumed, so the header never sees it and does not click.
        if (event->type() == QEvent::MouseButtonPress && onEdge) {
            draggedColumn_ = column;
            dragStartX_ = static_cast<int>(mouse->globalPosition().x());
            return true;
        }
        // Movement is measured in screen coordinates, because the header itself resizes during the
        // drag and local x would shift. Each event applies only the distance since the last one,
        // and the release ends the drag.
        if (draggedColumn_ >= 0) {
            const int globalX = static_cast<int>(mouse->globalPosition().x());
            dragColumnEdge(draggedColumn_, globalX - dragStartX_);
            dragStartX_ = globalX;
            if (event->type() == QEvent::MouseButtonRelease) draggedColumn_ = -1;
            return true;  // a drag is not a click on the header
        }
        // When no drag is under way, the pointer changes to a split cursor over the edge zone.
        if (event->type() == QEvent::MouseMove)
            button->setCursor(onEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}

int MessageListPanel::currentRow() const {
    // The current row can differ from the selection, for example after a Ctrl-click that deselects
    // it.
    const QModelIndex current = view_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::vector<int> MessageListPanel::selectedRows() const {
    std::vector<int> rows;
    // selectedRows gives one index per fully selected row; sorting then puts the rows in list
    // order.
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MessageListPanel::selectOnly(int row) {
    QItemSelectionModel* selection = view_->selectionModel();
    // A negative row clears both the selection and the current index.
    if (row < 0) {
        selection->clear();
        return;
    }
    // The row becomes current and the only selected row, with all its columns.
    selection->setCurrentIndex(model_->index(row, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int MessageListPanel::itemCount() const {
    return model_->rowCount();
}

int MessageListPanel::indexOfNumber(int number) const {
    return model_->rowOfNumber(number);
}

}  // namespace orv::ui
