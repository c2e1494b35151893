// The right panel of the main window: the column header buttons, the message list, the
// progress label behind it and the side buttons (mark, search, delete, frame). The panel
// keeps the list's rows and column shares; what a click means is decided by the window.
#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

class QLabel;
class QTreeView;

namespace orv::ui {

class BarButton;
class MessageListModel;

// A bar button whose caption is a stack of three labels (the middle and last may change).
class StackedCaptionButton : public QWidget {
    Q_OBJECT

  public:
    StackedCaptionButton(const QColor& fill, const std::array<QString, 3>& lines, QWidget* parent);
    void setLine(int line, const QString& text);
    QString line(int line) const;
    void setCaptionEnabled(bool enabled);
    bool isCaptionEnabled() const;
    BarButton* bar() const { return bar_; }

  signals:
    void clicked();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void nameForScreenReaders();

    BarButton* bar_;
    std::array<QLabel*, 3> labels_;
};

class MessageListPanel : public QWidget {
    Q_OBJECT

  public:
    explicit MessageListPanel(QWidget* parent = nullptr);

    MessageListModel* model() const { return model_; }
    QTreeView* view() const { return view_; }
    QLabel* progressLabel() const { return lblCompressing_; }
    BarButton* headerButton(int column) const;  // 0 Subject, 1 Author, 2 Date
    StackedCaptionButton* markButton() const { return ptMarkRead_; }
    StackedCaptionButton* frameButton() const { return ptMFrame_; }
    BarButton* searchButton() const { return imSearch_; }
    BarButton* deleteButton() const { return imDelMsg_; }

    // "To" or "From" above the second column.
    void setAuthorCaption(const QString& caption);
    // Column shares in per mille of the header bar; 0 takes the default.
    void setColumnShares(int subject, int author);
    int subjectShare() const { return shares_[0]; }
    int authorShare() const { return shares_[1]; }
    // The shares as set or as the last drag of a column edge left them; the whole-pixel
    // widths of a layout do not change them.
    std::array<int, 3> currentShares() const;
    // Moves the edge between column `column` and its right neighbour by dx pixels, keeping
    // both at least 15 pixels wide.
    void dragColumnEdge(int column, int dx);
    bool draggingColumnEdge() const { return draggedColumn_ >= 0; }

    // Row of the current (focused) item, -1 when none; the selected rows in list order.
    int currentRow() const;
    std::vector<int> selectedRows() const;
    void selectOnly(int row);

    int itemCount() const;
    // The row of message `number`, -1 when there is none.
    int indexOfNumber(int number) const;

  signals:
    // A header button was clicked: list column 0, 1 or 3.
    void sortRequested(int column);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showSortMark();
    void layoutColumns();
    int headerWidth() const;
    // The shares as the columns are now wide.
    std::array<int, 3> sharesOfWidths() const;

    MessageListModel* model_;
    QTreeView* view_;
    QLabel* lblCompressing_;
    std::array<BarButton*, 3> headers_{};
    StackedCaptionButton* ptMarkRead_;
    BarButton* imSearch_;
    BarButton* imDelMsg_;
    StackedCaptionButton* ptMFrame_;
    std::array<int, 3> widths_{};
    std::array<int, 3> shares_{486, 307, 207};
    int draggedColumn_ = -1;
    int dragStartX_ = 0;
};

}  // namespace orv::ui
