/*
 * Builds the about area: the logo, three centred labels and three coloured bar buttons, all placed
 * by hand in resizeEvent, which stacks them from top to bottom around the area's middle.
 * showSoundState only swaps the sound button's caption.
 */
#include "ui/main_window/about_area.h"

#include <QLabel>

#include "core/version.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

// The minor number is padded with zeros to two digits: (1, 5, 3) gives "…Version 1.05.3"; a minor
// of 123 keeps its three digits.
QString VersionLine(int major, int minor, int revision) {
    return QStringLiteral("ORVAN Mail, Version %1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision);
}

AboutArea::AboutArea(QWidget* parent)
    : QWidget(parent),
      imUFP_(new ProgramLogo(this)),
      lblReady_(
          MakeThemeLabel(this, palette::orange, 30, QStringLiteral("ORVAN Mail system ready"))),
      lblVersion_(MakeThemeLabel(this, palette::lilac, 16,
                                 VersionLine(kVersionMajor, kVersionMinor, kVersionRevision))),
      lblLegal_(MakeThemeLabel(this, palette::lilac, 12, kLegalNotice)),
      ptSound_(new BarButton(QStringLiteral("Sound on"), this)),
      ptPassword_(new BarButton(QStringLiteral("Protection..."), this)),
      ptBackUp_(new BarButton(QStringLiteral("Back up..."), this)) {
    setObjectName(QStringLiteral("ptAbout"));
    imUFP_->setObjectName(QStringLiteral("imUFP"));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    ptSound_->setObjectName(QStringLiteral("ptSound"));
    ptPassword_->setObjectName(QStringLiteral("ptPassword"));
    ptBackUp_->setObjectName(QStringLiteral("ptBackUp"));
    ptSound_->setFillColor(palette::peach);
    ptPassword_->setFillColor(palette::lilac);
    ptBackUp_->setFillColor(palette::redOrange);
    for (QLabel* label : {lblReady_, lblVersion_, lblLegal_}) label->setAlignment(Qt::AlignCenter);
    // Wrapping lets a long notice fit the fixed 40-pixel-high box that resizeEvent gives it.
    lblLegal_->setWordWrap(true);
}

void AboutArea::showSoundState(bool soundOn) {
    ptSound_->setCaption(soundOn ? QStringLiteral("Sound on") : QStringLiteral("No sound"));
}

// Example for 800×600: the logo is min(400, 300) = 300 wide and 144 high at y 130; the labels
// follow at y 290, 340 and 368, and the button row at y 424 starts at x (800−420−16)/2 = 182, then
// 330 and 478.
void AboutArea::resizeEvent(QResizeEvent*) {
    const int logoWidth = std::min(width() / 2, 300);
    // The clamp keeps the stack from starting above y 10 once the height is below 360.
    int y = std::max(10, height() / 2 - 170);
    imUFP_->setGeometry((width() - logoWidth) / 2, y, logoWidth, logoWidth * 48 / 100);
    y += imUFP_->height() + 16;
    lblReady_->setGeometry(0, y, width(), 46);
    y += 50;
    lblVersion_->setGeometry(0, y, width(), 26);
    y += 28;
    lblLegal_->setGeometry(20, y, width() - 40, 40);
    y += 56;
    const int buttonWidth = 140;
    const int gap = 8;
    // Centres three 140-pixel buttons with two 8-pixel gaps; x goes negative when the area is
    // narrower than 436.
    int x = (width() - 3 * buttonWidth - 2 * gap) / 2;
    for (BarButton* button : {ptSound_, ptPassword_, ptBackUp_}) {
        button->setGeometry(x, y, buttonWidth, 30);
        x += buttonWidth + gap;
    }
}

}  // namespace orv::ui
