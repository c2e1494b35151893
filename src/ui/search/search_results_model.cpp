/*
 * Keeps search hits in the order they arrive and serves them as a flat four-column table for a
 * view. append inserts one row at the end inside beginInsertRows and endInsertRows, so an attached
 * view grows while the search still runs; clear resets the whole model. Only display text is
 * served, with folder base names turned into path text by FolderPathText.
 */
#include "ui/search/search_results_model.h"

#include "ui/desktop/qt_text.h"

namespace orv::ui {

// Every "-" is replaced, for example "Work-Projects-Old" becomes "Work\Projects\Old".
QString FolderPathText(const std::string& base) {
    return FromUtf8(base).replace(QLatin1Char('-'), QLatin1Char('\\'));
}

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no rows, which keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    // Roles other than display, such as tooltips or icons, get an empty variant.
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const search::Hit& shown = hit(index.row());
    switch (index.column()) {
        case Folder:
            return FolderPathText(shown.folder);
        case Date:
            return FromUtf8(shown.date);
        case Sender:
            return FromUtf8(shown.sender);
        case Subject:
            return FromUtf8(shown.subject);
        default:
            return {};
    }
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles follow the Column enum order; the Sender column is titled "From".
    static const char* const kHeaders[ColumnCount] = {"Folder", "Date", "From", "Subject"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeaders[section])
                                                 : QVariant();
}

void SearchResultsModel::clear() {
    beginResetModel();
    hits_.clear();
    endResetModel();
}

void SearchResultsModel::append(const search::Hit& hit) {
    // The new row's number is the current count, so the insertion announced covers exactly the one
    // row pushed at the end.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    hits_.push_back(hit);
    endInsertRows();
}

}  // namespace orv::ui
