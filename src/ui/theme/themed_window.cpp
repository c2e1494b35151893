/*
 * Gives frameless windows their shared behaviour. WindowDragger is an event filter that moves the
 * top-level window as the mouse moves over the areas registered with it. Free helpers place a
 * window on its screen's work area and strip its frame. ThemedDialog paints a black rounded shape
 * over a transparent background, and rebuilds its mask to that shape after every resize.
 */
#include "ui/theme/themed_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

QRect WorkAreaOf(QWidget* window) {
    // Falls back to the primary screen when the window has not been given one yet. With no screen
    // at all, the empty rectangle makes the callers do nothing.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

WindowDragger::WindowDragger(QWidget* window) : QObject(window), window_(window) {}

void WindowDragger::addDragArea(QWidget* area) {
    area->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (!allowed_ || !window_) return false;
            dragging_ = true;
            // Uses global coordinates, because the window moves under the pointer and local
            // positions would shift with it.
            lastPointer_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // Consumes the press so that a drag area such as a button does not act on it as well.
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_ || !window_) return false;
            QPoint pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // Moves the window by the pointer's change since the last event. For example, a
            // pointer going from (100,50) to (110,45) moves the window 10 right and 5 up. window()
            // targets the top-level widget even when the dragger was given a child.
            window_->window()->move(window_->window()->pos() + pointer - lastPointer_);
            lastPointer_ = pointer;
            return true;
        }
        case QEvent::MouseButtonRelease: {
            bool wasDragging = dragging_;
            dragging_ = false;
            // Only a release that ends a drag is consumed; any other release reaches the area.
            return wasDragging;
        }
        default:
            return false;
    }
}

void CenterOnWorkArea(QWidget* window) {
    QRect area = WorkAreaOf(window);
    // Leaves the window where it is when no work area was found.
    if (area.isEmpty()) return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void MaximizeToWorkArea(QWidget* window) {
    QRect area = WorkAreaOf(window);
    if (!area.isEmpty()) window->setGeometry(area);
}

void MakeFrameless(QWidget* window) {
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, palette::background);
    colours.setColor(QPalette::WindowText, palette::text);
    colours.setColor(QPalette::Base, palette::background);
    colours.setColor(QPalette::Text, palette::text);
    window->setPalette(colours);
}

void MakeShaped(QWidget* window) {
    MakeFrameless(window);
    window->setAttribute(Qt::WA_TranslucentBackground);
}

void ApplyOutline(QWidget* window, const QPainterPath& outline) {
    // The mask is the fill polygon of the path, so curves are cut along straight segments. It cuts
    // away the corners where no compositor makes transparent pixels see-through.
    window->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

QPainterPath RoundedOutline(const QSize& size, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), QSizeF(size)), radius, radius);
    return path;
}

ThemedDialog::ThemedDialog(QWidget* parent) : QDialog(parent), dragger_(new WindowDragger(this)) {
    MakeShaped(this);
    setModal(true);
}

int ThemedDialog::showModalCentered() {
    CenterOnWorkArea(this);
    return exec();
}

QPainterPath ThemedDialog::outline() const {
    return RoundedOutline(size());
}

void ThemedDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode writes the transparent fill itself instead of blending it over what is there,
    // which clears the corners outside the outline.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.fillPath(outline(), palette::background);
}

void ThemedDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The outline depends on the size, so the mask is rebuilt after each resize.
    ApplyOutline(this, outline());
}

void ThemedDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would close on Escape; a themed window decides for itself.
    QWidget::keyPressEvent(event);
}

}  // namespace orv::ui
