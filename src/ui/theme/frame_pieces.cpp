/*
 * Draws the theme's frame pieces as filled painter paths. BarShape and ElbowShape work out
 * outlines from a size and a few options. FrameBar and FrameElbow keep a colour and those options,
 * call update() when a setter changes them, and rebuild and fill their path over the whole widget
 * on each paint, with antialiasing. ProgramLogo paints a ring and the program name, shrinking the
 * name's font until it fits the space beside the ring.
 */
#include "ui/theme/frame_pieces.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <algorithm>

#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {

QPainterPath BarShape(const QRectF& rect, Qt::Edges roundedEnds) {
    QPainterPath path;
    // The longer side sets the direction, and a square counts as horizontal. Only LeftEdge and
    // RightEdge affect a horizontal bar, and only TopEdge and BottomEdge affect a vertical one.
    bool horizontal = rect.width() >= rect.height();
    // A cap's radius is half the short side, so a 100x8 bar gets 4-pixel caps centred 4 pixels in
    // from each rounded end.
    qreal radius = std::min(rect.width(), rect.height()) / 2;
    QRectF body = rect;
    // Each cap is a whole circle. The half that overlaps the shortened body merges into it when
    // the path is simplified below.
    auto addCap = [&](QPointF centre) { path.addEllipse(centre, radius, radius); };
    if (horizontal) {
        if (roundedEnds & Qt::LeftEdge) {
            body.setLeft(rect.left() + radius);
            addCap({rect.left() + radius, rect.center().y()});
        }
        if (roundedEnds & Qt::RightEdge) {
            body.setRight(rect.right() - radius);
            addCap({rect.right() - radius, rect.center().y()});
        }
    } else {
        if (roundedEnds & Qt::TopEdge) {
            body.setTop(rect.top() + radius);
            addCap({rect.center().x(), rect.top() + radius});
        }
        if (roundedEnds & Qt::BottomEdge) {
            body.setBottom(rect.bottom() - radius);
            addCap({rect.center().x(), rect.bottom() - radius});
        }
    }
    path.addRect(body);
    // With WindingFill the overlapping circles and rectangle count as one area. simplified() then
    // joins them into a single outline with no inner edges.
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

QPainterPath ElbowShape(const QSizeF& size, const ElbowGeometry& g) {
    const qreal w = size.width();
    const qreal h = size.height();
    // Both radii are clamped to the widget. The outer one can be no larger than the smaller side;
    // the inner one can be no larger than the room left beside the arms, and never below zero. So
    // an elbow no larger than its arms gets a square inner corner.
    const qreal outer = std::min({g.outerRadius, w, h});
    const qreal inner =
        std::max<qreal>(0, std::min({g.innerRadius, w - g.armWidth, h - g.armHeight}));
    // Built for the top-left corner, then mirrored into the asked corner.
    QPainterPath path;
    // Traced for the top-left corner: up the outer side of the vertical arm, round the outer arc,
    // right along the top, down to the horizontal arm's lower side, back left, round the inner
    // arc, and down the inner side of the vertical arm.
    path.moveTo(0, h);
    path.lineTo(0, outer);
    // Starting at 180 degrees and sweeping -90 turns clockwise from the circle's left point to its
    // top point, so the arc runs from (0, outer) to (outer, 0).
    path.arcTo(QRectF(0, 0, 2 * outer, 2 * outer), 180, -90);
    path.lineTo(w, 0);
    path.lineTo(w, g.armHeight);
    path.lineTo(g.armWidth + inner, g.armHeight);
    path.arcTo(QRectF(g.armWidth, g.armHeight, 2 * inner, 2 * inner), 90, 90);
    path.lineTo(g.armWidth, h);
    path.closeSubpath();

    bool right = g.corner == Qt::TopRightCorner || g.corner == Qt::BottomRightCorner;
    bool bottom = g.corner == Qt::BottomLeftCorner || g.corner == Qt::BottomRightCorner;
    // The maps x' = w - x and y' = h - y mirror the shape inside the same box. For
    // Qt::BottomRightCorner the vertical arm lands on the right and the horizontal arm along the
    // bottom, still within 0..w and 0..h.
    QTransform mirror(right ? -1 : 1, 0, 0, bottom ? -1 : 1, right ? w : 0, bottom ? h : 0);
    return mirror.map(path);
}

FrameBar::FrameBar(const QColor& color, QWidget* parent, Qt::Edges roundedEnds)
    : QWidget(parent), color_(color), roundedEnds_(roundedEnds) {}

void FrameBar::setColor(const QColor& color) {
    color_ = color;
    update();
}

void FrameBar::setRoundedEnds(Qt::Edges roundedEnds) {
    roundedEnds_ = roundedEnds;
    update();
}

void FrameBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape is rebuilt from the current rect on every paint, so a resized bar needs no extra
    // call.
    painter.fillPath(BarShape(QRectF(rect()), roundedEnds_), color_);
}

FrameElbow::FrameElbow(const QColor& color, const ElbowGeometry& geometry, QWidget* parent)
    : QWidget(parent), color_(color), geometry_(geometry) {}

void FrameElbow::setColor(const QColor& color) {
    color_ = color;
    update();
}

void FrameElbow::setGeometryOfArms(const ElbowGeometry& geometry) {
    geometry_ = geometry;
    update();
}

void FrameElbow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ElbowShape(QSizeF(size()), geometry_), color_);
}

namespace {

// The display font at the largest size up to designPoints at which text fits the width.
QFont FittingFont(const QString& text, qreal width, double designPoints) {
    QFont font = DisplayFont(designPoints);
    // The size drops one point at a time and stops at 6 points even if the text still overflows.
    // For a 60-pixel width it tries 17, 16, and so on until the measured advance is at most 60.
    while (designPoints > 6 && QFontMetricsF(font).horizontalAdvance(text) > width) {
        designPoints -= 1;
        font = DisplayFont(designPoints);
    }
    return font;
}

}  // namespace

ProgramLogo::ProgramLogo(QWidget* parent) : QWidget(parent) {}

void ProgramLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset keeps antialiased edges inside the widget. The ring's diameter is the
    // inset height, which is 46 at the 100x48 size hint.
    QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    qreal ring = area.height();
    // A ring on the left in the title colour, the name in the bar colour beside it.
    QRectF ringRect(area.left(), area.top(), ring, ring);
    painter.setPen(QPen(palette::redOrange, ring / 8));
    // The ellipse is shrunk by the pen width, ring/8, on every side. The stroke is centred on the
    // outline, so it stays inside ringRect.
    painter.drawEllipse(ringRect.adjusted(ring / 8, ring / 8, -ring / 8, -ring / 8));
    painter.setBrush(palette::orange);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(ringRect.center(), ring / 7, ring / 7);

    // The name gets the width left after the ring and a 3-pixel gap. The large name is aligned to
    // the top of that area and the small word to its bottom.
    QRectF nameRect = area.adjusted(ring + 3, 0, 0, 0);
    const QString name = QStringLiteral("ORVAN");
    QFont nameFont = FittingFont(name, nameRect.width(), 17);
    painter.setPen(palette::lilac);
    painter.setFont(nameFont);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop, name);
    painter.setPen(palette::peach);
    painter.setFont(DisplayFont(11));
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("MAIL"));
}

}  // namespace orv::ui
