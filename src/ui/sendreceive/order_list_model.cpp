/*
 * Holds the send/receive window's order rows, each an OrderIcon with its text, and serves them to
 * a one-column view. setOrder either grows the list up to the given index, filling any rows
 * skipped over with blank ones, or replaces a row in place and signals that its text and icon
 * changed. Icons are painted afresh with QPainter into 16 by 16 transparent pixmaps whenever the
 * view asks for a row's decoration, and the text serves both as display and as tooltip.
 */
#include "ui/sendreceive/order_list_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

constexpr int kIconSize = 16;

// Every icon starts from this transparent square, so all share one size and unpainted parts show
// the row behind.
QPixmap BlankIcon() {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A lilac ring with a gap, the way a turning indicator looks at rest.
QPixmap WorkingIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::lilac, 3, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arc angles in sixteenths of a degree: the ring starts at the top (90°) and runs
    // 290° clockwise, leaving a 70° gap; the 11-pixel box inset by 2.5 keeps the 3-pixel pen
    // inside the 16-pixel square.
    painter.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, -290 * 16);
    painter.setBrush(palette::lilac);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(8, 8), 1.5, 1.5);
    return pixmap;
}

QPixmap OkIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::peach, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    // The tick runs from the left middle down to the lower point, then up to the top right.
    tick.moveTo(3, 8.5);
    tick.lineTo(6.5, 12);
    tick.lineTo(13, 4);
    painter.drawPath(tick);
    return pixmap;
}

QPixmap CanceledIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::red, 3, Qt::SolidLine, Qt::RoundCap));
    // Two crossing diagonals draw the X.
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    return pixmap;
}

}  // namespace

QIcon OrderIconImage(sendreceive::OrderIcon icon) {
    // None, and any value without a case here, gets the blank picture.
    switch (icon) {
        case sendreceive::OrderIcon::Working:
            return QIcon(WorkingIcon());
        case sendreceive::OrderIcon::Ok:
            return QIcon(OkIcon());
        case sendreceive::OrderIcon::Canceled:
            return QIcon(CanceledIcon());
        case sendreceive::OrderIcon::None:
            break;
    }
    return QIcon(BlankIcon());
}

void OrderListModel::setOrder(std::size_t index, sendreceive::OrderIcon icon, const QString& text) {
    // An index past the end inserts every row from the current end through index; for example with
    // 2 rows and index 4, rows 2 to 4 are inserted and rows 2 and 3 stay blank.
    if (index >= rows_.size()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows({}, first, static_cast<int>(index));
        // The resize fills the new rows with no icon and empty text before the asked-for row is
        // written.
        rows_.resize(index + 1, {sendreceive::OrderIcon::None, {}});
        rows_[index] = {icon, text};
        endInsertRows();
        return;
    }
    rows_[index] = {icon, text};
    // this->index is needed because the parameter named index hides the model's index().
    const QModelIndex changed = this->index(static_cast<int>(index));
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::DecorationRole});
}

sendreceive::OrderIcon OrderListModel::iconAt(int row) const {
    // at() throws std::out_of_range for a row outside the list.
    return rows_.at(static_cast<std::size_t>(row)).icon;
}

QString OrderListModel::textAt(int row) const {
    return rows_.at(static_cast<std::size_t>(row)).text;
}

int OrderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    // The tooltip repeats the text, which the view may cut short.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.text;
    if (role == Qt::DecorationRole) return OrderIconImage(row.icon);
    return {};
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Orders");
    return {};
}

}  // namespace orv::ui
