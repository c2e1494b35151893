#include "ui/theme/bar_button.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

constexpr int kCaptionRaise = 3;
constexpr int kCaptionPadding = 6;
constexpr double kShrinkPoints = 2;

}  // namespace

BarButton::BarButton(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption), fill_(palette::peach), captionColor_(palette::caption) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BarButton::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void BarButton::setFillColor(const QColor& color) {
    fill_ = color;
    update();
}

void BarButton::setCaptionColor(const QColor& color) {
    captionColor_ = color;
    update();
}

void BarButton::setCaptionEnabled(bool enabled) {
    setCaptionColor(enabled ? palette::caption : palette::disabled);
}

bool BarButton::isCaptionEnabled() const {
    return captionColor_ != palette::disabled;
}

void BarButton::setEnds(Ends ends) {
    ends_ = ends;
    update();
}

void BarButton::setCaptionAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void BarButton::setCaptionPoints(double points) {
    points_ = points;
    update();
}

QFont BarButton::captionFont() const {
    QFont font = DisplayFont(points_);
    if (QFontMetrics(font).horizontalAdvance(caption_) > captionRect().width()) {
        font = DisplayFont(points_ - kShrinkPoints);
    }
    return font;
}

QSize BarButton::sizeHint() const {
    QFontMetrics metrics(DisplayFont(points_));
    return {metrics.horizontalAdvance(caption_) + 4 * kCaptionPadding, metrics.height() + 8};
}

QRect BarButton::captionRect() const {
    int roundLeft = (ends_ == Ends::RoundLeft || ends_ == Ends::RoundBoth) ? height() / 2 : 0;
    int roundRight = (ends_ == Ends::RoundRight || ends_ == Ends::RoundBoth) ? height() / 2 : 0;
    return rect().adjusted(kCaptionPadding + roundLeft, 0, -kCaptionPadding - roundRight,
                           -kCaptionRaise);
}

void BarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Qt::Edges rounded;
    if (ends_ == Ends::RoundLeft || ends_ == Ends::RoundBoth) rounded |= Qt::LeftEdge;
    if (ends_ == Ends::RoundRight || ends_ == Ends::RoundBoth) rounded |= Qt::RightEdge;
    painter.fillPath(BarShape(QRectF(rect()), rounded), pressed_ ? fill_.lighter(115) : fill_);
    painter.setPen(captionColor_);
    painter.setFont(captionFont());
    painter.drawText(captionRect(), int(alignment_) | Qt::TextSingleLine, caption_);
}

void BarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void BarButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace orv::ui
