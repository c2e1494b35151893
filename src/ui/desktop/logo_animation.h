// The turning logo of the send/receive window: ten frames drawn in the theme's colours, one
// every 300 ms while the window works. The widget is the image the window places; it stays
// hidden until LoadAniUFP.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace orv::ui {

class LogoAnimation : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kFrameCount = 10;
    static constexpr int kFrameIntervalMs = 300;

    explicit LogoAnimation(QWidget* parent = nullptr);

    // Shows frame 0 and makes the widget visible; the frame counter starts at 0.
    void LoadAniUFP();
    // Starts the timer: each tick shows the next frame, after frame 9 frame 0 again.
    void StartAniUFP();
    // Stops the timer and shows frame 0.
    void StopAniUFP();
    // Stops, hides the widget and clears its picture.
    void UnLoadAniUFP();

    int frame() const { return frame_; }
    bool running() const { return timer_.isActive(); }
    bool loaded() const { return loaded_; }

    // Frame `index` (0 to 9) at the given size.
    static QPixmap Frame(int index, const QSize& size);

    QSize sizeHint() const override { return {64, 64}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showFrame(int index);
    void nextFrame();

    QTimer timer_;
    int frame_ = 0;
    bool loaded_ = false;
};

}  // namespace orv::ui
