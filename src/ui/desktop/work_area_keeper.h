// Keeps every window of the program inside the desktop's work area (the screen without its
// panels and task bars): a window placed beside another, or restored from another screen size,
// would otherwise open partly off the screen with its buttons out of reach.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace orv::ui {

// The frame moved (and, when larger, shrunk) so that it lies inside the work area.
QRect FitInsideWorkArea(const QRect& frame, const QRect& workArea);

// Moves a top-level window into the work area of the screen that holds its middle (the
// nearest screen when none does).
void KeepInsideWorkArea(QWidget* window);

// Installed on the application: every top-level window is kept inside the work area when it
// is shown. Menus, tool tips and other pop-ups place themselves and are left alone.
class WorkAreaKeeper : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace orv::ui
