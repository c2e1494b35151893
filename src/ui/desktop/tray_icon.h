// The program's one icon in the desktop's notification area. The icon's state (tip, picture,
// shown or not) is kept here and handed to a TrayBackend, which is QSystemTrayIcon in the
// program and a recording double in tests, since offscreen there is no notification area.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

namespace orv::ui {

// What happened on the icon, as the main window reacts to it.
enum class TrayEvent { LeftButtonUp, RightButtonUp, BalloonClicked };

class TrayBackend {
  public:
    virtual ~TrayBackend() = default;
    // Whether the desktop has a notification area at all.
    virtual bool available() const = 0;
    virtual void add(const QIcon& icon, const QString& tip) = 0;
    virtual void modify(const QIcon& icon, const QString& tip) = 0;
    virtual void balloon(const QString& title, const QString& text, int infoFlags,
                         int timeoutMs) = 0;
    virtual void remove() = 0;
    // The backend reports clicks on the icon and on its balloons through this.
    std::function<void(TrayEvent)> notify;
};

// The backend over QSystemTrayIcon.
std::unique_ptr<TrayBackend> MakeSystemTrayBackend();

class TrayIcon : public QObject {
    Q_OBJECT

  public:
    // The tip keeps at most this many characters, the balloon's text and title likewise.
    static constexpr int kTipLength = 127;
    static constexpr int kBalloonTextLength = 255;
    static constexpr int kBalloonTitleLength = 63;

    explicit TrayIcon(std::unique_ptr<TrayBackend> backend, QObject* parent = nullptr);
    ~TrayIcon() override;

    bool available() const { return backend_->available(); }
    bool shown() const { return shown_; }
    const QString& tip() const { return tip_; }

    // Shows the icon with the picture and tip.
    void TrayAdd(const QIcon& icon, const QString& tip);
    // Change the stored icon state only; TrayUpdate hands it to the desktop.
    void TraySetTip(const QString& tip);
    void TraySetIcon(const QIcon& icon);
    void TrayUpdate();
    // A balloon at the shown icon; nothing while the icon is not shown.
    void TrayBalloon(const QString& title, const QString& text, int infoFlags, int timeoutMs);
    void TrayRemove();

    // Replaces the backend (a test's recording one); the icon is not shown afterwards.
    void setBackend(std::unique_ptr<TrayBackend> backend);

  signals:
    void notified(orv::ui::TrayEvent event);

  private:
    std::unique_ptr<TrayBackend> backend_;
    QIcon icon_;
    QString tip_;
    bool shown_ = false;
};

}  // namespace orv::ui
