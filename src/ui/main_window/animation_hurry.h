// Input never waits for an animation: while one runs, a press of a mouse button or a key in
// the animated window finishes it at once. The input itself is held and delivered, in order,
// to the widget it was meant for as soon as the animation has ended, so it is neither lost nor
// acted on by a window that is still moving. Other windows (a new compose window, a question
// box) take their input as always.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEventLoop;
class QWidget;

namespace orv::ui {

class AnimationHurry : public QObject {
    Q_OBJECT

  public:
    // The one watcher of the program's animations.
    static AnimationHurry& instance();

    // The window whose animations input hurries.
    void watch(QWidget* window) { window_ = window; }

    // An animation starts and ends; nested ones count as part of the outermost.
    void begin();
    void end();
    // The user pressed something during the current outermost animation.
    bool hurried() const { return hurried_; }
    // A pause's event loop, quit at once when the user presses something.
    void setPauseLoop(QEventLoop* loop) { pauseLoop_ = loop; }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

  private:
    struct HeldInput {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    void deliverHeld();

    QPointer<QWidget> window_;
    int depth_ = 0;
    bool hurried_ = false;
    QEventLoop* pauseLoop_ = nullptr;
    std::vector<HeldInput> held_;
};

// Marks the life of one animation (or pause) for AnimationHurry.
class AnimationScope {
  public:
    AnimationScope() { AnimationHurry::instance().begin(); }
    ~AnimationScope() { AnimationHurry::instance().end(); }
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;
};

}  // namespace orv::ui
