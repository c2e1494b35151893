// Starts send/receive runs for the main window: one run at a time (a request while its window
// exists brings that window to the front), each run over the program's socket connections,
// and the periodic check, whose minute timer `tmSaR` requests runs of its own.
#pragma once

#include <QObject>
#include <QPointer>

#include "sendreceive/periodic_check.h"
#include "sendreceive/run.h"
#include "ui/sendreceive/send_receive_window.h"

class QTimer;
class QWidget;

namespace orv::ui {

class SendReceiveLauncher : public QObject {
    Q_OBJECT

  public:
    static constexpr int kMinuteMs = 60000;

    // The windows of the runs belong to `owner`.
    explicit SendReceiveLauncher(QWidget* owner);

    // A run: unless one exists, a window is loaded with the orders of the mode that the
    // filter keeps, and starts its run; a hidden run shows no window unless errors remain.
    // Returns the window of the run, the existing one when a run was already there.
    SendReceiveWindow* Request(sendreceive::RequestMode mode, bool hidden,
                               const OrderFilter& keep = {});
    // The window of the run that exists, or nullptr.
    SendReceiveWindow* window() const {
        return window_ && !window_->released() ? window_.data() : nullptr;
    }

    // Arms the periodic check from the settings (at start-up and after the settings change).
    void ArmPeriodicCheck();
    // One tick of `tmSaR`: a run when the check says so.
    void MinuteTick();
    QTimer* periodicTimer() const { return tmSaR_; }
    const sendreceive::PeriodicCheck& periodicCheck() const { return periodic_; }

    // Where the runs' connections come from: the program's sockets, unless a test gives its
    // scripted conversations.
    void setChannels(sendreceive::ChannelFactory channels) { channels_ = std::move(channels); }
    // The check mark of "Ask whether to download every single message": every message of the
    // next runs asks first.
    void setAskEveryMessage(bool ask) { askEveryMessage_ = ask; }
    bool askEveryMessage() const { return askEveryMessage_; }

  signals:
    // A run has ended with this many new messages.
    void runFinished(int newMail);

  private:
    void followPeriodicCheck();

    QWidget* owner_;
    QTimer* tmSaR_;
    sendreceive::PeriodicCheck periodic_;
    sendreceive::ChannelFactory channels_;
    QPointer<SendReceiveWindow> window_;
    bool askEveryMessage_ = false;
};

}  // namespace orv::ui
