// The main window's animations: the panels sliding in and out (ComeIn, GoOut), the bar
// buttons dropping in and rising, and the message frame sliding up, down, to the full window
// and back. Every step moves a panel by Speed x ScreenScale x AniSpeed pixels and lets
// window events run.
#pragma once

#include <QObject>
#include <QPoint>
#include <vector>

class QWidget;

namespace orv::ui {

class MainWindow;

class MainWindowAnimations : public QObject {
    Q_OBJECT

  public:
    explicit MainWindowAnimations(MainWindow& window);

    // Puts every panel in place at once and skips the pauses (for tests and quick starts).
    static void setInstant(bool instant);
    static bool instant();
    // Lets window events run for a while (so a new window is drawn before the main window
    // slides back in); nothing while the animations are instant.
    static void settle(int milliseconds);

    bool animating() const { return animating_; }

    // Panels slide in from the edges; the bar buttons drop in when hidden. With calibrate,
    // the first 23 steps measure the machine and adjust the screen scale.
    void ComeIn(double speed, bool calibrate = false);
    // Panels leave to the edges; the bar buttons rise.
    void GoOut(double speed);
    // Moves the panels just outside the window's edges (before the entry animation).
    void placePanelsOutside();

    void MsgFrameIn();
    void MsgFrameOut();
    void MsgFrameMax();
    void MsgFrameMin();

    // Waits while letting window events run.
    static void Pause(int milliseconds);

  private:
    struct Move {
        QWidget* widget;
        QPoint from;
        QPoint to;
    };
    // Moves the widgets together so that all arrive in the same step; the longest way is
    // covered by `step` pixels a step.
    void slide(const std::vector<Move>& moves, double speed, bool calibrate = false);
    void slideFrameTop(int fromTop, int toTop);
    void dropButtons(double speed);
    void raiseButtons(double speed);
    double stepPixels(double speed) const;

    MainWindow& window_;
    bool animating_ = false;
};

}  // namespace orv::ui
