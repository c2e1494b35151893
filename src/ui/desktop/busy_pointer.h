// The busy pointer while long work runs in the interface's own thread.
#pragma once

#include <QApplication>

namespace orv::ui {

// Shows the busy pointer while the object lives, also when the work ends by an exception.
class BusyPointer {
  public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace orv::ui
