/*
 * TrayIcon keeps the tip, picture and shown flag and pushes them to a TrayBackend;
 * SystemTrayBackend is the one over QSystemTrayIcon. The setters only store, TrayAdd shows the
 * icon with the stored state, and TrayUpdate passes the stored state to an icon already shown.
 * Clicks travel back from QSystemTrayIcon's signals through the backend's notify callback, which
 * TrayIcon sets to emit notified.
 */
#include "ui/desktop/tray_icon.h"

#include <QSystemTrayIcon>

namespace orv::ui {
namespace {

class SystemTrayBackend : public TrayBackend {
  public:
    SystemTrayBackend() {
        QObject::connect(&icon_, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
        QObject::connect(&icon_, &QSystemTrayIcon::messageClicked, [this] {
            // notify is empty until a TrayIcon takes the backend, so events before that are
            // dropped.
            if (notify) notify(TrayEvent::BalloonClicked);
        });
    }

    bool available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void add(const QIcon& icon, const QString& tip) override {
        modify(icon, tip);
        icon_.show();
    }

    void modify(const QIcon& icon, const QString& tip) override {
        icon_.setIcon(icon);
        icon_.setToolTip(tip);
    }

    void balloon(const QString& title, const QString& text, int infoFlags, int timeoutMs) override {
        icon_.showMessage(title, text, BalloonIcon(infoFlags), timeoutMs);
    }

    void remove() override { icon_.hide(); }

  private:
    // The balloon's icon kinds: 0 none, 1 information, 2 warning, 3 error.
    static QSystemTrayIcon::MessageIcon BalloonIcon(int infoFlags) {
        // Only the low two bits count: e.g. 6 (binary 110) gives 2, a warning.
        switch (infoFlags & 3) {
            case 1:
                return QSystemTrayIcon::Information;
            case 2:
                return QSystemTrayIcon::Warning;
            case 3:
                return QSystemTrayIcon::Critical;
            default:
                return QSystemTrayIcon::NoIcon;
        }
    }

    void activated(QSystemTrayIcon::ActivationReason reason) {
        if (!notify) return;
        // A single and a double click both report the left button; other reasons, such as a middle
        // click, report nothing.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            notify(TrayEvent::LeftButtonUp);
        else if (reason == QSystemTrayIcon::Context)
            notify(TrayEvent::RightButtonUp);
    }

    QSystemTrayIcon icon_;
};

}  // namespace

std::unique_ptr<TrayBackend> MakeSystemTrayBackend() {
    return std::make_unique<SystemTrayBackend>();
}

TrayIcon::TrayIcon(std::unique_ptr<TrayBackend> backend, QObject* parent) : QObject(parent) {
    setBackend(std::move(backend));
}

TrayIcon::~TrayIcon() {
    // Hides a shown icon before the backend goes with this object.
    TrayRemove();
}

void TrayIcon::setBackend(std::unique_ptr<TrayBackend> backend) {
    // The old backend's icon is hidden first; the new backend starts with the icon not shown.
    TrayRemove();
    backend_ = std::move(backend);
    // The lambda captures this, so the backend's events stop mattering only once TrayIcon replaces
    // or destroys it.
    backend_->notify = [this](TrayEvent event) { emit notified(event); };
}

void TrayIcon::TrayAdd(const QIcon& icon, const QString& tip) {
    TraySetIcon(icon);
    TraySetTip(tip);
    // The backend gets the stored values, so the tip is already cut to kTipLength.
    backend_->add(icon_, tip_);
    shown_ = true;
}

void TrayIcon::TraySetTip(const QString& tip) {
    // E.g. a 200-character tip keeps its first 127.
    tip_ = tip.left(kTipLength);
}

void TrayIcon::TraySetIcon(const QIcon& icon) {
    icon_ = icon;
}

void TrayIcon::TrayUpdate() {
    // While the icon is hidden the new state stays stored and reaches the desktop with the next
    // TrayAdd.
    if (shown_) backend_->modify(icon_, tip_);
}

void TrayIcon::TrayBalloon(const QString& title, const QString& text, int infoFlags,
                           int timeoutMs) {
    if (!shown_) return;
    backend_->balloon(title.left(kBalloonTitleLength), text.left(kBalloonTextLength), infoFlags,
                      timeoutMs);
}

void TrayIcon::TrayRemove() {
    if (!shown_) return;
    backend_->remove();
    shown_ = false;
}

}  // namespace orv::ui
