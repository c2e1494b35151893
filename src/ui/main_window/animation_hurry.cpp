#include "ui/main_window/animation_hurry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <utility>

namespace orv::ui {
namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
    }
}

}  // namespace

AnimationHurry& AnimationHurry::instance() {
    static AnimationHurry hurry;
    return hurry;
}

void AnimationHurry::begin() {
    if (depth_++ > 0) return;
    hurried_ = false;
    QCoreApplication::instance()->installEventFilter(this);
}

void AnimationHurry::end() {
    if (--depth_ > 0) return;
    QCoreApplication::instance()->removeEventFilter(this);
    hurried_ = false;
    deliverHeld();
}

// Only what the window system delivers to a widget is held: the window-level copy of the
// same input passes, and what the program sends itself is never touched.
bool AnimationHurry::eventFilter(QObject* receiver, QEvent* event) {
    if (!IsUserInput(event->type()) || !event->spontaneous() || !receiver->isWidgetType())
        return false;
    if (!window_ || static_cast<QWidget*>(receiver)->window() != window_) return false;
    hurried_ = true;
    if (pauseLoop_) pauseLoop_->quit();
    held_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void AnimationHurry::deliverHeld() {
    std::vector<HeldInput> held = std::exchange(held_, {});
    for (HeldInput& input : held) {
        if (input.receiver) QCoreApplication::sendEvent(input.receiver, input.event.get());
    }
}

}  // namespace orv::ui
