/*
 * Builds the shared body of the themed pickers and routes their keys. The constructor makes the
 * two frame bars, the caption and the OK and Cancel buttons, lets the bars and the caption drag
 * the window, and wires the buttons to okClick and cancelClick, which subclasses override.
 * layoutFrame places these pieces for one panel size and returns the rectangle left for the
 * subclass's own controls. Keys reach handleKey by two paths: keyPressEvent for the dialog itself
 * and eventFilter for every child hooked by watchKeys, so Enter and Escape work wherever the focus
 * is.
 */
#include "ui/dialogs/picker_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

// Frame measurements in pixels; the last two constants are font sizes in points.
constexpr int kEdge = 11;
constexpr int kBarHeight = 10;
constexpr int kCaptionTop = 26;
constexpr int kCaptionHeight = 36;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 26;
constexpr int kGap = 8;
constexpr double kCaptionPoints = 26;
constexpr double kButtonPoints = 15;

}  // namespace

PickerDialog::PickerDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : ThemedDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setStyleSheet(ThemeFieldStyleSheet());
    shTop_ = new FrameBar(palette::lilac, this, Qt::LeftEdge | Qt::RightEdge);
    shBottom_ = new FrameBar(palette::redOrange, this, Qt::LeftEdge | Qt::RightEdge);
    lblCaption_ = MakeThemeLabel(this, palette::lightOrange, kCaptionPoints, caption);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    for (QWidget* area : {static_cast<QWidget*>(shTop_), static_cast<QWidget*>(shBottom_),
                          static_cast<QWidget*>(lblCaption_)}) {
        addDragArea(area);
    }
    cmdOK_ = makeButton(QStringLiteral("OK"), QStringLiteral("cmdOK"));
    cmdCancel_ = makeButton(QStringLiteral("Cancel"), QStringLiteral("cmdCancel"));
    connect(cmdOK_, &BarButton::clicked, this, [this] { okClick(); });
    connect(cmdCancel_, &BarButton::clicked, this, [this] { cancelClick(); });
}

BarButton* PickerDialog::makeButton(const QString& caption, const QString& objectName) {
    auto* button = new BarButton(caption, this);
    button->setObjectName(objectName);
    button->setFillColor(palette::peach);
    button->setCaptionPoints(kButtonPoints);
    button->setEnds(BarButton::Ends::RoundBoth);
    button->setCaptionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return button;
}

// Example for a 400×300 panel: the bars run from x 11 with width 378, the bottom one at y 279; the
// caption spans x 22 to 378 at y 26; buttonTop is 300−11−10−8−26 = 245, Cancel sits at x 282 and
// OK at x 178; the returned room is (22, 70, 356, 167).
QRect PickerDialog::layoutFrame(const QSize& size) {
    // The size is fixed here, so every later geometry in this method derives from this one size.
    setFixedSize(size);
    const int w = size.width();
    const int h = size.height();
    shTop_->setGeometry(kEdge, kEdge, w - 2 * kEdge, kBarHeight);
    shBottom_->setGeometry(kEdge, h - kEdge - kBarHeight, w - 2 * kEdge, kBarHeight);
    lblCaption_->setGeometry(2 * kEdge, kCaptionTop, w - 4 * kEdge, kCaptionHeight);
    const int buttonTop = h - kEdge - kBarHeight - kGap - kButtonHeight;
    cmdCancel_->setGeometry(w - 2 * kEdge - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    cmdOK_->setGeometry(cmdCancel_->x() - kGap - kButtonWidth, buttonTop, kButtonWidth,
                        kButtonHeight);
    const int top = kCaptionTop + kCaptionHeight + kGap;
    return {2 * kEdge, top, w - 4 * kEdge, buttonTop - kGap - top};
}

// The "0" tag is what cancelled() tests, so it is set before reject() ends the modal loop and the
// caller reads it afterwards.
void PickerDialog::cancelClick() {
    tag_ = QStringLiteral("0");
    reject();
}

// Children created after this call are not filtered, so their Enter and Escape presses would skip
// handleKey.
void PickerDialog::watchKeys() {
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void PickerDialog::enterPressed(QObject*) {
    okClick();
}

// Returns true when the key is consumed; both the main Return key and the keypad Enter count as
// Enter.
bool PickerDialog::handleKey(QObject* watched, int key) {
    // An open drop-down list takes its own Enter and Escape.
    if (QApplication::activePopupWidget()) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enterPressed(watched);
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancelClick();
        return true;
    }
    return false;
}

// A consumed key is stopped here, before the child that has the focus sees it; every other event
// goes on to the base filter.
bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        handleKey(watched, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return ThemedDialog::eventFilter(watched, event);
}

// Only keys that handleKey leaves unconsumed reach the base class's own key handling.
void PickerDialog::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(this, event->key())) ThemedDialog::keyPressEvent(event);
}

}  // namespace orv::ui
