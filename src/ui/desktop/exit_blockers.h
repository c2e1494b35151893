// Windows that keep the program from ending while they are open (a message being written, a
// send/receive run): they mark themselves, and the shutdown looks for them.
#pragma once

class QWidget;

namespace orv::ui {

// Marks the window: while it exists (and is visible, unless whileHidden), "Exit" is refused.
void MarkAsBlockingExit(QWidget* window, bool whileHidden = false);
// A window that blocks exit now, or nullptr.
QWidget* WindowBlockingExit();

}  // namespace orv::ui
