/*
 * Waits on elapsed wall time while letting the event loop run in short rounds.
 */
#include "ui/desktop/pause_with_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace orv::ui {

void PauseWithEvents(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        // Each round handles events for up to 5 ms and then sleeps 1 ms. A handler that runs
        // longer stretches the pause past the time given.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

}  // namespace orv::ui
