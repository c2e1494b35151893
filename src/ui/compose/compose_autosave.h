// Automatic drafts of a compose window: once a minute, while the window has changes, the
// message is stored in the Drafts folder the way a right click on Send stores it, so a crash
// loses at most a minute of writing. Each window keeps one automatic copy: the previous one
// is deleted only after the new one is stored, so an interruption in between leaves two
// copies, never none.
#pragma once

#include <QObject>
#include <string>

class QTimer;

namespace orv::ui {

class ComposeWindow;

class ComposeAutosave : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 60 * 1000;

    // Starts the timer; the window owns this object and outlives it.
    explicit ComposeAutosave(ComposeWindow* window);

    // One timer period: stores the message when the window has changes not yet stored.
    void tick();
    // The window's message was stored for good (Outbox or Drafts): the copy goes.
    void removeCopy();
    // The window was discarded: the copy goes (a stored message the window edits stays).
    void discardCopy();

    // The message number of the current copy in Drafts, 0 for none.
    int copyNumber() const { return copy_; }
    QTimer* timer() const { return timer_; }

  private:
    void storeCopy();

    ComposeWindow* window_;
    QTimer* timer_;
    int copy_ = 0;
    bool saving_ = false;
    std::string storedContent_;  // what the copy holds, to skip saves without a change
};

}  // namespace orv::ui
