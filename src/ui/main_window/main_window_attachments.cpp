// The main window's attachments: the "Attached" button shows the attachment menu, whose
// commands open and save them, and a drag that starts on the button carries them all out of
// the program as files.
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <functional>
#include <utility>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/sound_ids.h"
#include "ui/main_window/main_window.h"
#include "ui/message_view/attachment_commands.h"
#include "ui/message_view/attachment_menu.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {
namespace {

// Calls `start` when the pointer moves the drag distance with the left button held, having
// been pressed on the watched widget.
class DragStarter : public QObject {
  public:
    DragStarter(QWidget* widget, std::function<void()> start)
        : QObject(widget), start_(std::move(start)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            armed_ = press->button() == Qt::LeftButton;
            pressedAt_ = press->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            armed_ = false;
        } else if (event->type() == QEvent::MouseMove && armed_) {
            const auto* move = static_cast<QMouseEvent*>(event);
            const int distance = (move->position().toPoint() - pressedAt_).manhattanLength();
            if ((move->buttons() & Qt::LeftButton) &&
                distance >= QApplication::startDragDistance()) {
                armed_ = false;
                start_();
                return true;
            }
        }
        return false;
    }

  private:
    std::function<void()> start_;
    QPoint pressedAt_;
    bool armed_ = false;
};

void DragOut(BarButton* button, QMimeData* data) {
    auto* drag = new QDrag(button);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    // The drag took the button's release: a release outside it ends the press without a click.
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, button->mapToGlobal(outside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

}  // namespace

void MainWindow::connectAttachments() {
    attachmentMenu_ = new AttachmentMenu(this);
    attachmentCommands_ = new AttachmentCommands(this);
    BarButton* button = messageFrame_->attachedButton();
    connect(button, &BarButton::clicked, this, &MainWindow::attachedClick);
    connect(attachmentMenu_, &AttachmentMenu::attachmentChosen, this,
            [this](int index) { attachmentCommands_->openOrSave(attachmentMenu_->tagOf(index)); });
    connect(attachmentMenu_, &AttachmentMenu::saveAllChosen, this,
            [this] { attachmentCommands_->saveAll(attachmentMenu_->tags()); });
    new DragStarter(button, [this, button] {
        if (QMimeData* data = attachmentDragData()) DragOut(button, data);
    });
}

void MainWindow::attachedClick() {
    if (!messageFrame_->attachedButton()->isCaptionEnabled() || shownAttachments_.empty()) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    attachmentMenu_->setAttachments(shownAttachments_);
    attachmentMenu_->popupAt(QCursor::pos());
}

QMimeData* MainWindow::attachmentDragData() {
    if (!messageFrame_->attachedButton()->isCaptionEnabled() || shownAttachments_.empty())
        return nullptr;
    std::vector<std::string> tags;
    for (const AttachmentEntry& entry : shownAttachments_) tags.push_back(entry.tag());
    QMimeData* data = nullptr;
    Procedure proc;
    proc.run([&] { proc.step([&] { data = AttachmentFilesMimeData(tags); }); });
    return data;
}

}  // namespace orv::ui
