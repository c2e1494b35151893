// The rows of the all-folder search results: folder, date, sender and subject of each hit,
// in the order the search found them. Hits arrive one by one while the search runs.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "search/message_search.h"

namespace orv::ui {

class SearchResultsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { Folder = 0, Date = 1, Sender = 2, Subject = 3, ColumnCount = 4 };

    explicit SearchResultsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void append(const search::Hit& hit);
    const search::Hit& hit(int row) const { return hits_[static_cast<std::size_t>(row)]; }

  private:
    std::vector<search::Hit> hits_;
};

// How the results name a folder: its base name with each "-" as "\", as "in Folder:" shows it.
QString FolderPathText(const std::string& base);

}  // namespace orv::ui
