/*
 * Builds and lays out the bar: the constructor makes the title label, the dividing line and the
 * five bar buttons, and resizeEvent packs the buttons against the right edge with the line filling
 * the space back to the title. The window's animations move buttons only vertically, through
 * hideButtonsAbove and setButtonTop, and buttonsHidden reads their positions back. A resize keeps
 * each button's vertical state: above the bar stays above, anything else lands at kButtonTop.
 */
#include "ui/main_window/main_window_top_bar.h"

#include <QLabel>
#include <algorithm>

#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr int kButtonWidth = 112;
constexpr int kButtonHeight = 40;
constexpr int kGap = 6;
constexpr int kTitleWidth = 250;

}  // namespace

MainWindowTopBar::MainWindowTopBar(QWidget* parent)
    : QWidget(parent),
      lblOrvNews_(MakeThemeLabel(this, palette::orange, 36, QStringLiteral("ORVAN MAIL"))),
      line_(new FrameBar(palette::redOrange, this, Qt::RightEdge)) {
    lblOrvNews_->setObjectName(QStringLiteral("lblOrvNews"));
    // These three arrays are indexed by the Button enum, so their five entries must stay in its
    // order.
    const char* captions[] = {"New Msg", "Get&Send", "Settings", "Minimize", "Exit"};
    const char* names[] = {"ptNewMsg", "ptDownload", "ptOptions", "ptMin", "ptExit"};
    const QColor fills[] = {palette::peach, palette::lilac, palette::lilac, palette::redOrange,
                            palette::red};
    for (int i = 0; i < ButtonCount; ++i) {
        buttons_[i] = new BarButton(QString::fromLatin1(captions[i]), this);
        buttons_[i]->setObjectName(QString::fromLatin1(names[i]));
        buttons_[i]->setFillColor(fills[i]);
        buttons_[i]->setCaptionPoints(20);
    }
    buttons_[NewMsg]->setEnds(BarButton::Ends::RoundLeft);
    buttons_[Exit]->setEnds(BarButton::Ends::RoundRight);
}

bool MainWindowTopBar::buttonsHidden() const {
    // Any position other than kButtonTop counts, including a button part-way down.
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [](const BarButton* button) { return button->y() != kButtonTop; });
}

void MainWindowTopBar::hideButtonsAbove() {
    // Each button is lifted by its own height, leaving its bottom edge at y 0.
    for (BarButton* button : buttons_) button->move(button->x(), -button->height());
}

void MainWindowTopBar::setButtonTop(Button which, int top) {
    buttons_[which]->move(buttons_[which]->x(), top);
}

void MainWindowTopBar::resizeEvent(QResizeEvent*) {
    lblOrvNews_->setGeometry(12, 0, kTitleWidth, kHeight - 6);
    // Narrow screens take narrower buttons, so that they never cover the title.
    const int buttonWidth =
        std::min(kButtonWidth, (width() - kTitleWidth - 20) / ButtonCount - kGap);
    int x = width() - ButtonCount * (buttonWidth + kGap);
    // The line starts 20 pixels past the title, is centred on the button row (5 + 20 - 4 = 21, 8
    // high), and ends a gap before the first button; with x 410 it is 134 wide, never negative.
    line_->setGeometry(kTitleWidth + 20, kButtonTop + kButtonHeight / 2 - 4,
                       std::max(0, x - kTitleWidth - 20 - kGap), 8);
    for (BarButton* button : buttons_) {
        // A button above the bar stays fully above; any other, even one mid-drop, snaps to
        // kButtonTop.
        const int top = button->y() < 0 ? -kButtonHeight : kButtonTop;
        button->setGeometry(x, top, buttonWidth, kButtonHeight);
        x += buttonWidth + kGap;
    }
}

}  // namespace orv::ui
