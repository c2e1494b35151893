/*
 * Builds the remote-pictures bar from a label and two buttons and turns the button clicks into the
 * bar's two signals. The show button's click is forwarded as showRemotePictures as it is. The
 * always button emits alwaysForSender only while its caption is enabled, which setSenderKnown
 * switches. resizeEvent places all three children by hand.
 */
#include "ui/message_view/remote_content_bar.h"

#include <QLabel>

#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr int kButtonWidth = 190;
constexpr int kGap = 4;

}  // namespace

RemoteContentBar::RemoteContentBar(QWidget* parent)
    : QWidget(parent),
      label_(MakeThemeLabel(this, palette::link, 11)),
      showButton_(new BarButton(QStringLiteral("Show remote pictures"), this)),
      alwaysButton_(new BarButton(QStringLiteral("Always for this sender"), this)) {
    setObjectName(QStringLiteral("remoteContentBar"));
    label_->setText(QStringLiteral("Remote pictures of this message are not loaded."));
    showButton_->setObjectName(QStringLiteral("imShowRemotePictures"));
    alwaysButton_->setObjectName(QStringLiteral("imAlwaysForSender"));
    for (BarButton* button : {showButton_, alwaysButton_}) {
        button->setFillColor(palette::peach);
        button->setEnds(BarButton::Ends::RoundBoth);
        button->setCaptionAlignment(Qt::AlignCenter);
        button->setCaptionPoints(11);
    }
    connect(showButton_, &BarButton::clicked, this, &RemoteContentBar::showRemotePictures);
    connect(alwaysButton_, &BarButton::clicked, this, [this] {
        // The signal depends on the caption state, so a click while setSenderKnown(false) is in
        // force emits nothing.
        if (alwaysButton_->isCaptionEnabled()) emit alwaysForSender();
    });
}

void RemoteContentBar::setSenderKnown(bool known) {
    alwaysButton_->setCaptionEnabled(known);
}

void RemoteContentBar::resizeEvent(QResizeEvent*) {
    // Both buttons sit flush right with kGap between them: for a width of 600, buttonsLeft is 600
    // - 380 - 4 = 216, the label gets 212 pixels and the buttons span 216–406 and 410–600.
    const int buttonsLeft = width() - 2 * kButtonWidth - kGap;
    label_->setGeometry(0, 0, std::max(0, buttonsLeft - kGap), height());
    showButton_->setGeometry(buttonsLeft, 2, kButtonWidth, height() - 4);
    alwaysButton_->setGeometry(buttonsLeft + kButtonWidth + kGap, 2, kButtonWidth, height() - 4);
}

}  // namespace orv::ui
