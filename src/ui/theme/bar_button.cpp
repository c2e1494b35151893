/*
 * Paints and drives the themed bar button: a filled shape whose rounded ends narrow the caption
 * area, a caption drawn two points smaller when it does not fit, an optional sort triangle and a
 * dashed focus frame. A left press lightens the fill, and a release inside the widget emits
 * clicked; Space, Return or Enter emit it on the key press. Each setter stores its value and
 * schedules a repaint. Building any button installs an accessibility factory once per process, so
 * screen readers see bar buttons as push buttons named by their caption.
 */
#include "ui/theme/bar_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

// Sizes are in pixels except kShrinkPoints: the caption's lift above the bottom edge, its side
// padding, the point drop for a caption too wide, and the focus frame's inset and pen width.
constexpr int kCaptionRaise = 3;
constexpr int kCaptionPadding = 6;
constexpr double kShrinkPoints = 2;
constexpr int kFocusInset = 3;
constexpr int kFocusPenWidth = 2;

// What a screen reader is told about a bar button: a push button named by its caption that
// its press action clicks.
class BarButtonAccessible : public QAccessibleWidget {
  public:
    explicit BarButtonAccessible(BarButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override {
        // An accessible name set on the widget wins; only without one is the caption the name.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<BarButton*>(widget())->caption();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction()) emit static_cast<BarButton*>(widget())->clicked();
    }
};

// Any other object gets null, so Qt falls back to its own interfaces for it.
QAccessibleInterface* MakeBarButtonAccessible(const QString&, QObject* object) {
    auto* button = qobject_cast<BarButton*>(object);
    return button ? new BarButtonAccessible(button) : nullptr;
}

void InstallAccessibleFactoryOnce() {
    // The static's initializer runs only the first time, so building many buttons installs the
    // factory once.
    static const bool installed = [] {
        QAccessible::installFactory(MakeBarButtonAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

bool IsPressKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

BarButton::BarButton(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption), fill_(palette::peach), captionColor_(palette::caption) {
    // Rounded ends leave the corners of the rectangle unpainted, so the parent's background must
    // show through there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    InstallAccessibleFactoryOnce();
    setFocusPolicy(Qt::TabFocus);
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

// Any colour other than the disabled grey, including custom ones, counts as enabled.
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

void BarButton::setAccessKeyIndex(int index) {
    accessKey_ = index;
    update();
}

void BarButton::setSortMark(SortMark mark) {
    sortMark_ = mark;
    update();
}

void BarButton::setCaptionPoints(double points) {
    points_ = points;
    update();
}

QFont BarButton::captionFont() const {
    QFont font = DisplayFont(points_);
    // The fit is tested once at full size; a caption still too wide after the two-point drop is
    // drawn anyway.
    if (QFontMetrics(font).horizontalAdvance(caption_) > captionRect().width()) {
        font = DisplayFont(points_ - kShrinkPoints);
    }
    return font;
}

QSize BarButton::sizeHint() const {
    QFontMetrics metrics(DisplayFont(points_));
    // The hint leaves out the half circles of rounded ends, so a round-ended button may shrink its
    // caption at this size.
    return {metrics.horizontalAdvance(caption_) + 4 * kCaptionPadding, metrics.height() + 8};
}

QRect BarButton::captionRect() const {
    // Each rounded end keeps half the height, its radius, free of caption: a 20-pixel high,
    // 100-pixel wide RoundBoth button leaves 100 - 2*(6+10) = 68 pixels.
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
    // paintedCaption doubles every literal "&", so only the inserted marker underlines a
    // character.
    painter.drawText(captionRect(), int(alignment_) | Qt::TextSingleLine | Qt::TextShowMnemonic,
                     paintedCaption());
    if (sortMark_ != SortMark::None) paintSortMark(painter);
    if (hasFocus()) paintFocusFrame(painter);
}

// A black triangle at the left of the caption area, its point up or down.
void BarButton::paintSortMark(QPainter& painter) const {
    const QRect area = captionRect();
    // The triangle is at most 10 pixels and centred on the whole height, not on the raised caption
    // area.
    const qreal size = std::min(10, height() / 2);
    const qreal left = area.left();
    const qreal top = (height() - size) / 2;
    QPolygonF triangle;
    if (sortMark_ == SortMark::Ascending) {
        triangle << QPointF(left, top + size) << QPointF(left + size, top + size)
                 << QPointF(left + size / 2, top);
    } else {
        triangle << QPointF(left, top) << QPointF(left + size, top)
                 << QPointF(left + size / 2, top + size);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(captionColor_);
    painter.drawPolygon(triangle);
}

// The caption with its "&" doubled, so none is taken as a mnemonic, and the access key marked.
QString BarButton::paintedCaption() const {
    QString shown;
    for (int i = 0; i < caption_.size(); ++i) {
        // "Save & Exit" with index 0 becomes "&Save && Exit": S is underlined, one "&" is shown.
        // An index of -1 or past the end marks nothing.
        if (i == accessKey_) shown += QChar('&');
        shown += caption_[i];
        if (caption_[i] == QChar('&')) shown += QChar('&');
    }
    return shown;
}

void BarButton::paintFocusFrame(QPainter& painter) const {
    QPen pen(palette::caption, kFocusPenWidth, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRect caption = captionRect();
    // For a 100-pixel square button the caption spans 6..93, giving insets of 3 on the left and
    // 100-93-3 = 4 on the right.
    const int left = std::max(kFocusInset, caption.left() - kFocusInset);
    const int right = std::max(kFocusInset, width() - caption.right() - kFocusInset);
    painter.drawRect(QRectF(rect()).adjusted(left, kFocusInset, -right, -kFocusInset));
}

void BarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void BarButton::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release after this button's own press counts, and a release outside the widget clears
    // the press without a click.
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void BarButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Without this, QWidget's default passes the second press to mousePressEvent, so its release
    // would click again.
    if (doubleClickIgnored_) return event->accept();
    QWidget::mouseDoubleClickEvent(event);
}

void BarButton::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is refused, so holding the key down clicks only once.
    if (!IsPressKey(event->key()) || event->isAutoRepeat()) return QWidget::keyPressEvent(event);
    emit clicked();
}

void BarButton::focusInEvent(QFocusEvent* event) {
    // Repaints to draw or remove the focus frame.
    QWidget::focusInEvent(event);
    update();
}

void BarButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace orv::ui
