/*
 * Screen placement helpers over Qt's screen geometry: the primary screen's available area,
 * maximising through MaximizeToWorkArea, and centring on a screen's full geometry.
 */
#include "ui/dialogs/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/theme/themed_window.h"

namespace orv::ui {

QRect GetWorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the result is an empty rectangle.
    return screen ? screen->availableGeometry() : QRect();
}

void MaximizeWindow(QWidget* window) {
    MaximizeToWorkArea(window);
}

void CenterForm(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->geometry().center());
    window->move(frame.topLeft());
}

}  // namespace orv::ui
