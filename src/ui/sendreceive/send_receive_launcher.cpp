/*
 * Starts send/receive runs and keeps the window of the current one in a QPointer. Request reuses
 * that window while it exists and is not released; otherwise it builds RunOptions from the
 * launcher's channel factory, a version check, the hidden and ask-every-message choices and a
 * pointer to the periodic check, and creates a window that loads its orders and runs. The minute
 * timer tmSaR_ runs only while the periodic check is enabled, and each tick asks that check
 * whether to start a shown or hidden run. After every run the timer is brought back in line with
 * the check.
 */
#include "ui/sendreceive/send_receive_launcher.h"

#include <QTimer>

#include "sendreceive/version_check.h"
#include "transport/channel/socket_channel.h"

namespace orv::ui {

SendReceiveLauncher::SendReceiveLauncher(QWidget* owner)
    : QObject(owner),
      owner_(owner),
      tmSaR_(new QTimer(this)),
      channels_([](channel::CancelToken& cancel) {
          return std::make_unique<channel::SocketChannel>(cancel);
      }) {
    tmSaR_->setObjectName(QStringLiteral("tmSaR"));
    tmSaR_->setInterval(kMinuteMs);
    connect(tmSaR_, &QTimer::timeout, this, &SendReceiveLauncher::MinuteTick);
}

SendReceiveWindow* SendReceiveLauncher::Request(sendreceive::RequestMode mode, bool hidden,
                                                const OrderFilter& keep) {
    // The QPointer becomes null once the window is deleted, and a released window that still
    // lingers counts as gone, so a new run gets a new window.
    if (window_ && !window_->released()) {
        window_->requestedAgain();
        return window_;
    }
    sendreceive::RunOptions options;
    options.channels = channels_;
    options.versionCheck = [](const std::string& addInfo, const channel::CancelToken& cancel) {
        // The cancel token is handed to the version check so cancelling the run can stop it.
        return sendreceive::CheckForNewVersion("ORVAN Mail", "OrvMail", addInfo, {&cancel, ""});
    };
    options.hidden = hidden;
    options.askEveryMessage = askEveryMessage_;
    options.periodic = &periodic_;
    window_ = new SendReceiveWindow(std::move(options), owner_);
    // The handler is connected before load starts the run, so no end of a run is missed.
    connect(window_, &SendReceiveWindow::runFinished, this, [this](int newMail) {
        // The run re-armed the check from the settings, which may have switched it off.
        followPeriodicCheck();
        emit runFinished(newMail);
    });
    window_->load(mode, keep);
    // Hidden runs are not brought forward.
    if (!hidden) window_->BringToFront();
    return window_;
}

void SendReceiveLauncher::ArmPeriodicCheck() {
    periodic_.Rearm();
    followPeriodicCheck();
}

// A disabled check stops the timer; an enabled one starts it only when it is idle, so a running
// minute is not restarted.
void SendReceiveLauncher::followPeriodicCheck() {
    if (!periodic_.enabled()) {
        tmSaR_->stop();
    } else if (!tmSaR_->isActive()) {
        tmSaR_->start();
    }
}

void SendReceiveLauncher::MinuteTick() {
    // Both run cases use the Click mode and differ only in whether the window is hidden.
    switch (periodic_.MinuteTick()) {
        case sendreceive::PeriodicAction::None:
            return;
        case sendreceive::PeriodicAction::StartRun:
            Request(sendreceive::RequestMode::Click, false);
            return;
        case sendreceive::PeriodicAction::StartHiddenRun:
            Request(sendreceive::RequestMode::Click, true);
            return;
    }
}

}  // namespace orv::ui
