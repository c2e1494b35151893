// The themed button: a coloured shape with a black caption in the display font. The whole
// shape and its caption take the click. A caption drawn in the disabled grey marks the button
// as disabled; the click still arrives, so its handler can answer with the refusal sound.
// Tab reaches the button (a click never takes the focus from the field being edited), a
// focused button shows a dashed frame and Space or Enter press it, and a screen reader names
// it by its caption.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace orv::ui {

class BarButton : public QWidget {
    Q_OBJECT

  public:
    // Which ends of the shape are rounded into half circles.
    enum class Ends { Square, RoundLeft, RoundRight, RoundBoth };
    // The triangle of a column header that sorts its list: pointing up for the ascending
    // order, down for the descending one.
    enum class SortMark { None, Ascending, Descending };

    explicit BarButton(const QString& caption = {}, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setFillColor(const QColor& color);
    QColor fillColor() const { return fill_; }

    // Black is enabled, the disabled grey is disabled; other colours are drawn as given.
    void setCaptionColor(const QColor& color);
    QColor captionColor() const { return captionColor_; }
    void setCaptionEnabled(bool enabled);
    bool isCaptionEnabled() const;

    void setEnds(Ends ends);
    // Where the caption sits in the shape; it is always kept 3 pixels above the bottom edge.
    void setCaptionAlignment(Qt::Alignment alignment);
    // The caption's size in design points; a caption wider than the shape is drawn 2 points
    // smaller.
    void setCaptionPoints(double points);
    QFont captionFont() const;
    // Underlines the caption's character at `index` as the button's access key; -1 shows none.
    void setAccessKeyIndex(int index);
    void setSortMark(SortMark mark);
    // The second press of a double click is not a click: for buttons that toggle a state, so
    // that a hasty double click does not toggle it back at once.
    void setDoubleClickIgnored(bool ignored) { doubleClickIgnored_ = ignored; }
    SortMark sortMark() const { return sortMark_; }
    int accessKeyIndex() const { return accessKey_; }

    QSize sizeHint() const override;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QRect captionRect() const;
    QString paintedCaption() const;
    void paintFocusFrame(QPainter& painter) const;
    void paintSortMark(QPainter& painter) const;

    QString caption_;
    QColor fill_;
    QColor captionColor_;
    Ends ends_ = Ends::Square;
    Qt::Alignment alignment_ = Qt::AlignRight | Qt::AlignBottom;
    double points_ = 14;
    bool pressed_ = false;
    int accessKey_ = -1;
    bool doubleClickIgnored_ = false;
    SortMark sortMark_ = SortMark::None;
};

}  // namespace orv::ui
