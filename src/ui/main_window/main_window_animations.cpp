/*
 * Animates the main window's panels, bar buttons and message frame by moving widgets in small
 * steps, letting window events run after each step. slide moves several widgets at once so that
 * all of them arrive on the same step, and slideFrameTop moves the frame's top edge through
 * layoutWithFrameTop. Each public animation holds an AnimationScope and sets animating_ for as
 * long as it runs. When animations are off or AnimationHurry reports a hurry, widgets jump
 * straight to their end positions. ComeIn slides from wherever the panels are now, so
 * placePanelsOutside or GoOut must run first to give the entry a distance.
 */
#include "ui/main_window/main_window_animations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "ui/desktop/pause_with_events.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/animation_hurry.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {
namespace {

// One flag shared by every instance; setInstant writes it and AnimationsOff reads it.
bool instantMode = false;

// Steps timed at start-up to calibrate the screen scale.
constexpr int kCalibrationSteps = 23;
// Turns the calibration time into a scale: if the 23 steps take 160 ms, 160 / 80 = 2, and
// averaging that with an old scale of 1 gives 1.5.
constexpr double kCalibrationDivisor = 80;
// The base speed for message-frame slides, passed to stepPixels.
constexpr double kFrameSpeed = 12;
// The pause after each bar button lands or rises.
constexpr int kButtonPauseMs = 100;
// The pause after the message frame slides in or out.
constexpr int kFramePauseMs = 300;

// Runs pending events for at most 20 ms, so each step is drawn and input is seen without stalling
// the animation loop.
void LetEventsRun() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Animations switched off place everything at once and skip their pauses.
bool AnimationsOff() {
    // kAnimationsOff is a value of aniSpeed, so the speed setting also acts as the off switch.
    return instantMode || Program().aniSpeed == kAnimationsOff;
}

// Checked on every step, so a hurry that starts mid-animation finishes the remaining distance in
// one step.
bool Hurried() {
    return AnimationHurry::instance().hurried();
}

}  // namespace

// The window becomes the Qt parent, so this object is deleted along with the window.
MainWindowAnimations::MainWindowAnimations(MainWindow& window) : QObject(&window), window_(window) {
    AnimationHurry::instance().watch(&window);
}

void MainWindowAnimations::setInstant(bool instant) {
    instantMode = instant;
}

bool MainWindowAnimations::instant() {
    return instantMode;
}

// Unlike Pause, this does not check Hurried.
void MainWindowAnimations::settle(int milliseconds) {
    if (!AnimationsOff()) PauseWithEvents(milliseconds);
}

void MainWindowAnimations::Pause(int milliseconds) {
    // Returns at once when animations are off or hurried, so a hurry never starts a wait.
    if (AnimationsOff() || Hurried()) return;
    const AnimationScope scope;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // The loop is registered only while it runs and cleared afterwards, so AnimationHurry never
    // keeps a pointer to this local loop once it is gone.
    AnimationHurry::instance().setPauseLoop(&loop);
    loop.exec();
    AnimationHurry::instance().setPauseLoop(nullptr);
}

// The floor of 1 pixel guarantees progress, so the slide loops always end; for example, speed 12 ×
// scale 1 × aniSpeed 2 gives 24 pixels a step.
double MainWindowAnimations::stepPixels(double speed) const {
    return std::max(1.0, speed * Program().screenScale * Program().aniSpeed);
}

void MainWindowAnimations::slide(const std::vector<Move>& moves, double speed, bool calibrate) {
    const AnimationScope scope;
    if (AnimationsOff() || Hurried()) {
        for (const Move& move : moves) move.widget->move(move.to);
        return;
    }
    // Starts at 1 so that moves of zero length never divide by zero; the loop then runs once and
    // leaves each widget at its target.
    double longest = 1;
    for (const Move& move : moves)
        longest = std::max(longest, double((move.to - move.from).manhattanLength()));
    double done = 0;
    int steps = 0;
    QElapsedTimer clock;
    clock.start();
    while (done < longest) {
        // Capping at longest makes the last step land exactly on the targets.
        done = Hurried() ? longest : std::min(longest, done + stepPixels(speed));
        const double share = done / longest;
        // Each widget covers the same share of its own path: at share 0.5, a (300,40) path puts
        // the widget at from + (150,20).
        for (const Move& move : moves) move.widget->move(move.from + (move.to - move.from) * share);
        LetEventsRun();
        // Fires only once, on the 23rd step of a calibrating slide.
        if (calibrate && ++steps == kCalibrationSteps) {
            // A slow machine takes larger steps, so the entry lasts about as long anywhere.
            double scale = (clock.elapsed() / kCalibrationDivisor + Program().screenScale) / 2;
            // A zero result is replaced so that the scale stays positive.
            Program().screenScale = scale == 0 ? 0.001 : scale;
        }
    }
}

// Each panel moves only along its own axis and keeps its other coordinate.
void MainWindowAnimations::placePanelsOutside() {
    const int width = window_.width();
    QWidget* folders = window_.folderPanel_;
    folders->move(-folders->width(), folders->y());
    window_.listPanel_->move(width, window_.listPanel_->y());
    window_.aboutArea_->move(width, window_.aboutArea_->y());
    window_.messageFrame_->move(window_.messageFrame_->x(), window_.height());
    window_.topBar_->hideButtonsAbove();
}

void MainWindowAnimations::ComeIn(double speed, bool calibrate) {
    const AnimationScope scope;
    animating_ = true;
    ProgLoopSound(sound::kSlideLoop);
    std::vector<Move> moves{
        {window_.listPanel_, window_.listPanel_->pos(), window_.listPanelRect().topLeft()},
        {window_.aboutArea_, window_.aboutArea_->pos(), window_.listPanelRect().topLeft()},
        {window_.folderPanel_, window_.folderPanel_->pos(), window_.folderPanelRect().topLeft()},
    };
    // The frame joins the entry only when it is open.
    if (window_.msgFrameOpen_)
        moves.push_back({window_.messageFrame_, window_.messageFrame_->pos(),
                         window_.messageFrameRect().topLeft()});
    slide(moves, speed, calibrate);
    ProgSound(sound::kSlideEnd);
    // The buttons drop only if the bar reports them hidden.
    if (window_.topBar_->buttonsHidden()) dropButtons(speed);
    // Lays the panels out after the slide so their final geometry matches the layout, whether the
    // slide ran or was cut short by a hurry.
    window_.layoutPanels();
    animating_ = false;
}

void MainWindowAnimations::GoOut(double speed) {
    const AnimationScope scope;
    animating_ = true;
    ProgLoopSound(sound::kSlideLoop);
    const int width = window_.width();
    // All four widgets leave, including the message frame whether or not it is open.
    std::vector<Move> moves{
        {window_.listPanel_, window_.listPanel_->pos(), {width, window_.listPanel_->y()}},
        {window_.aboutArea_, window_.aboutArea_->pos(), {width, window_.aboutArea_->y()}},
        {window_.folderPanel_,
         window_.folderPanel_->pos(),
         {-window_.folderPanel_->width(), window_.folderPanel_->y()}},
        {window_.messageFrame_,
         window_.messageFrame_->pos(),
         {window_.messageFrame_->x(), window_.height()}},
    };
    slide(moves, speed);
    ProgSound(sound::kSlideEnd);
    // The buttons rise only after the panels have gone.
    raiseButtons(speed);
    animating_ = false;
}

void MainWindowAnimations::dropButtons(double speed) {
    MainWindowTopBar* bar = window_.topBar_;
    for (int i = 0; i < MainWindowTopBar::ButtonCount; ++i) {
        auto which = static_cast<MainWindowTopBar::Button>(i);
        QWidget* button = bar->button(which);
        // Buttons already at kButtonTop are skipped, so only hidden ones drop.
        if (button->y() == MainWindowTopBar::kButtonTop) continue;
        // Buttons move at a third of the panel speed: speed 20 gives about 6.7.
        slide({{button, button->pos(), {button->x(), MainWindowTopBar::kButtonTop}}}, speed / 3);
        ProgSound(sound::kClick);
        Pause(kButtonPauseMs);
    }
}

void MainWindowAnimations::raiseButtons(double speed) {
    MainWindowTopBar* bar = window_.topBar_;
    // Goes from the last button to the first, the reverse of dropButtons, and moves every button
    // without skipping any.
    for (int i = MainWindowTopBar::ButtonCount - 1; i >= 0; --i) {
        QWidget* button = bar->button(static_cast<MainWindowTopBar::Button>(i));
        slide({{button, button->pos(), {button->x(), -button->height()}}}, speed / 3);
        ProgSound(sound::kClick);
        Pause(kButtonPauseMs);
    }
}

void MainWindowAnimations::slideFrameTop(int fromTop, int toTop) {
    const AnimationScope scope;
    if (AnimationsOff() || Hurried()) {
        window_.layoutWithFrameTop(toTop);
        return;
    }
    const double distance = std::abs(toTop - fromTop);
    double done = 0;
    while (done < distance) {
        done = Hurried() ? distance : std::min(distance, done + stepPixels(kFrameSpeed));
        const double share = distance == 0 ? 1 : done / distance;
        // Rounds to whole pixels: from 600 to 200 at share 0.25 gives 600 + lround(-100) = 500.
        window_.layoutWithFrameTop(fromTop + int(std::lround((toTop - fromTop) * share)));
        LetEventsRun();
    }
}

void MainWindowAnimations::MsgFrameIn() {
    const AnimationScope scope;
    animating_ = true;
    // Shown before sliding so the frame is visible as it rises from the window's bottom edge.
    window_.messageFrame_->show();
    ProgLoopSound(sound::kSlideLoop);
    slideFrameTop(window_.height(), window_.frameTop());
    ProgSound(sound::kSlideEnd);
    Pause(kFramePauseMs);
    ProgSound(sound::kClick);
    animating_ = false;
}

void MainWindowAnimations::MsgFrameOut() {
    const AnimationScope scope;
    animating_ = true;
    ProgLoopSound(sound::kSlideLoop);
    slideFrameTop(window_.messageFrame_->y(), window_.height());
    // Hidden only after it has slid fully below the window.
    window_.messageFrame_->hide();
    ProgSound(sound::kSlideEnd);
    Pause(kFramePauseMs);
    ProgSound(sound::kClick);
    animating_ = false;
}

void MainWindowAnimations::MsgFrameMax() {
    const AnimationScope scope;
    animating_ = true;
    ProgLoopSound(sound::kSlideLoop);
    // The start is read before setExpanded, and frameTop is read after it.
    const int from = window_.messageFrame_->y();
    window_.messageFrame_->setExpanded(true);
    slideFrameTop(from, window_.frameTop());
    // The panels are hidden only after the frame has finished sliding.
    for (QWidget* panel :
         {static_cast<QWidget*>(window_.folderPanel_), static_cast<QWidget*>(window_.listPanel_),
          static_cast<QWidget*>(window_.aboutArea_)})
        panel->hide();
    ProgSound(sound::kSlideEnd);
    animating_ = false;
}

void MainWindowAnimations::MsgFrameMin() {
    const AnimationScope scope;
    animating_ = true;
    ProgLoopSound(sound::kSlideLoop);
    const int from = window_.messageFrame_->y();
    window_.messageFrame_->setExpanded(false);
    window_.folderPanel_->show();
    // With no listTag_ the about area is shown, otherwise the message list; these panels are shown
    // before the slide so they are uncovered as the frame goes down.
    if (window_.listTag_.empty()) {
        window_.aboutArea_->show();
    } else {
        window_.listPanel_->show();
    }
    slideFrameTop(from, window_.frameTop());
    ProgSound(sound::kSlideEnd);
    animating_ = false;
}

}  // namespace orv::ui
