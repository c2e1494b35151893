// The order list of the send/receive window: one row per order with its text and its small
// icon (none, working, OK, canceled) under the column "Orders".
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QString>
#include <vector>

#include "sendreceive/run_view.h"

namespace orv::ui {

// The small picture of an order's state, drawn in the theme's colours; a blank picture of
// the same size for an order that has not started, so that the texts stay aligned.
QIcon OrderIconImage(sendreceive::OrderIcon icon);

class OrderListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    // Adds or updates the row at index; rows in between are never skipped by the run.
    void setOrder(std::size_t index, sendreceive::OrderIcon icon, const QString& text);

    sendreceive::OrderIcon iconAt(int row) const;
    QString textAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct Row {
        sendreceive::OrderIcon icon;
        QString text;
    };
    std::vector<Row> rows_;
};

}  // namespace orv::ui
