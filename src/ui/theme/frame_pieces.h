// The pieces themed windows are framed with: straight bars with optionally rounded ends and
// the rounded elbows that join a vertical bar to a horizontal one. They paint themselves and
// take no clicks, so a window can use them as the strips it is dragged by.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

namespace orv::ui {

// A bar's outline: the rectangle with half-circle caps on the given edges.
QPainterPath BarShape(const QRectF& rect, Qt::Edges roundedEnds);

// An elbow's outline. The elbow sits in `corner` of the frame: for Qt::BottomRightCorner a
// vertical arm of width `armWidth` runs down the right side and turns into a horizontal arm
// of height `armHeight` along the bottom. The outer corner is rounded with `outerRadius`, the
// inner one with `innerRadius`.
struct ElbowGeometry {
    Qt::Corner corner = Qt::BottomRightCorner;
    qreal armWidth = 76;
    qreal armHeight = 12;
    qreal outerRadius = 20;
    qreal innerRadius = 8;
};
QPainterPath ElbowShape(const QSizeF& size, const ElbowGeometry& geometry);

class FrameBar : public QWidget {
    Q_OBJECT

  public:
    explicit FrameBar(const QColor& color, QWidget* parent = nullptr, Qt::Edges roundedEnds = {});
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setRoundedEnds(Qt::Edges roundedEnds);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
    Qt::Edges roundedEnds_;
};

class FrameElbow : public QWidget {
    Q_OBJECT

  public:
    FrameElbow(const QColor& color, const ElbowGeometry& geometry, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    void setGeometryOfArms(const ElbowGeometry& geometry);
    const ElbowGeometry& arms() const { return geometry_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
    ElbowGeometry geometry_;
};

// The program's logo: a painted emblem in the theme's colours.
class ProgramLogo : public QWidget {
    Q_OBJECT

  public:
    explicit ProgramLogo(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {100, 48}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orv::ui
