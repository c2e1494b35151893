// The rows of the main window's message list: subject, author, date and the hidden receipt
// time of each message; the picture, red and bold of a row follow from its read and attachment
// flags. A whole folder is loaded at once and sorted in memory, so folders of tens of
// thousands of messages list quickly.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <vector>

#include "store/message_list_item.h"

namespace orv::ui {

class MessageListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { Subject = 0, Author = 1, Date = 2, RDate = 3, ColumnCount = 4 };
    // The mime type of dragged messages: their keys (MessageListKey), one a line.
    static const QString kMessageKeysMime;

    explicit MessageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // The list's font; unread rows shown bold use it in bold.
    void setListFont(const QFont& font);
    // Whether unread rows are shown bold.
    void setBoldUnread(bool bold);

    void clear();
    // Replaces all rows at once (a folder just read).
    void setItems(std::vector<MessageListItem> items);
    // Inserts one row where the current sort order puts it; returns its row.
    int insertSorted(const MessageListItem& item);
    void removeRowAt(int row);

    const MessageListItem& item(int row) const { return items_[static_cast<std::size_t>(row)]; }
    // The row of message `number`, -1 when the list does not show it.
    int rowOfNumber(int number) const;

    // Marks the row read (white, plain) or unread (red, bold when so set), with its picture.
    void setRead(int row, bool read);
    bool isUnread(int row) const { return !item(row).read; }

    // Sorts by column 0, 1 or 3; order 0 ascending, 1 descending (stable, without case).
    void sortBy(int column, int order);
    int sortColumn() const { return sortColumn_; }
    int sortOrder() const { return sortOrder_; }

  private:
    bool before(const MessageListItem& a, const MessageListItem& b) const;

    std::vector<MessageListItem> items_;
    QFont boldFont_;
    bool boldUnread_ = false;
    int sortColumn_ = RDate;
    int sortOrder_ = 1;
};

}  // namespace orv::ui
