// A right click on a widget that only reports left clicks (the bar buttons).
#pragma once

#include <functional>

class QWidget;

namespace orv::ui {

// Calls action when the right mouse button is released over the widget.
void OnRightClick(QWidget* widget, std::function<void()> action);

}  // namespace orv::ui
