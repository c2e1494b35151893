// Automatic marking as read: a one-second timer whose tag counts the ticks an unread message
// has been shown ("count;key"). The message is due to be marked on the sixth tick after it
// was selected with the message frame open; another selection starts the count again.
#pragma once

#include <QObject>
#include <QTimer>
#include <string>

namespace orv::ui {

class MarkReadTimer : public QObject {
    Q_OBJECT

  public:
    // What the window shows at a tick: the selected item's key ("" for none), whether the
    // frame is open and whether the item is unread.
    struct Shown {
        std::string key;
        bool frameOpen = false;
        bool unread = false;
    };

    explicit MarkReadTimer(QObject* parent = nullptr);

    void restart() { timer_.start(); }
    void stop() { timer_.stop(); }
    // Forgets the count; a key names a message only within its own folder.
    void forget() { tag_.clear(); }
    bool isActive() const { return timer_.isActive(); }
    const std::string& tag() const { return tag_; }

    // One tick with what is shown now; true when the item is to be marked read.
    bool tick(const Shown& shown);

  signals:
    // The timer fired; the window answers with tick().
    void ticked();

  private:
    QTimer timer_;
    std::string tag_;
};

}  // namespace orv::ui
