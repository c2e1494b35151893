#include "ui/desktop/work_area_keeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace orv::ui {
namespace {

QScreen* ScreenOf(const QRect& frame, QWidget* window) {
    if (QScreen* holding = QGuiApplication::screenAt(frame.center())) return holding;
    QScreen* nearest = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    int shortest = INT_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPoint between = screen->geometry().center() - frame.center();
        if (between.manhattanLength() < shortest) {
            shortest = between.manhattanLength();
            nearest = screen;
        }
    }
    return nearest;
}

// Windows that the platform or Qt places itself.
bool PlacesItself(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
           type == Qt::Desktop || type == Qt::SubWindow;
}

// The frame moved inside the area; one wider or taller than the area keeps its top left corner
// in it, where the title and the first buttons are.
QRect MovedInside(QRect frame, const QRect& area) {
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

}  // namespace

QRect FitInsideWorkArea(const QRect& frame, const QRect& workArea) {
    if (workArea.isEmpty()) return frame;
    return MovedInside(QRect(frame.topLeft(), frame.size().boundedTo(workArea.size())), workArea);
}

void KeepInsideWorkArea(QWidget* window) {
    const QScreen* screen = ScreenOf(window->frameGeometry(), window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect fitted = FitInsideWorkArea(frame, area);
    if (fitted == frame) return;
    // The frame around the client area (none for the frameless themed windows) stays as it is;
    // a minimum size may keep the window larger than asked.
    const QSize border = frame.size() - window->size();
    window->resize(fitted.size() - border);
    window->move(MovedInside(QRect(fitted.topLeft(), window->size() + border), area).topLeft());
}

bool WorkAreaKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && !PlacesItself(widget)) KeepInsideWorkArea(widget);
    }
    return false;
}

}  // namespace orv::ui
