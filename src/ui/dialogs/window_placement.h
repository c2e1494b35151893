// Placing windows on the screen: the work area (the desktop without its panels and task
// bars), a window covering it exactly, and a window centred on the whole screen.
#pragma once

#include <QRect>

class QWidget;

namespace orv::ui {

// The primary screen's work area in pixels.
QRect GetWorkArea();
// The window covers the work area of its screen exactly.
void MaximizeWindow(QWidget* window);
// Centres the window on its whole screen, panels included.
void CenterForm(QWidget* window);

}  // namespace orv::ui
