/*
 * Installs an event filter that turns a right-button release inside a widget into a call of a
 * stored action, and consumes that release so the widget does not also react to it. The filter is
 * parented to the widget, so it is deleted along with it.
 */
#include "ui/theme/right_click.h"

#include <QMouseEvent>
#include <QWidget>

namespace orv::ui {

namespace {

class RightClickFilter : public QObject {
  public:
    RightClickFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget), widget_(widget), action_(std::move(action)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The release must land inside the widget's own rectangle, so pressing and then moving
            // off before letting go calls nothing.
            if (mouse->button() == Qt::RightButton &&
                widget_->rect().contains(mouse->position().toPoint())) {
                action_();
                return true;
            }
        }
        return false;
    }

  private:
    QWidget* widget_;
    std::function<void()> action_;
};

}  // namespace

void OnRightClick(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new RightClickFilter(widget, std::move(action)));
}

}  // namespace orv::ui
