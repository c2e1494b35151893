// The top bar of the main window: the title "ORVAN MAIL" and the bar buttons "New Msg",
// "Get&Send", "Settings", "Minimize" and "Exit". The buttons can be lifted out of sight and
// dropped back in by the window's animations.
#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace orv::ui {

class BarButton;
class FrameBar;

class MainWindowTopBar : public QWidget {
    Q_OBJECT

  public:
    enum Button { NewMsg = 0, GetSend, Settings, Minimize, Exit, ButtonCount };
    // The top edge of a dropped-in button.
    static constexpr int kButtonTop = 5;
    static constexpr int kHeight = 62;

    explicit MainWindowTopBar(QWidget* parent = nullptr);

    BarButton* button(Button which) const { return buttons_[which]; }
    QLabel* title() const { return lblOrvNews_; }
    // Any button not in its dropped-in place (hidden above the bar or on its way).
    bool buttonsHidden() const;
    void hideButtonsAbove();
    void setButtonTop(Button which, int top);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* lblOrvNews_;
    std::array<BarButton*, ButtonCount> buttons_{};
    FrameBar* line_;
};

}  // namespace orv::ui
