/*
 * Lays out a fixed-width themed dialog by absolute coordinates. The constructor places the icon,
 * the name and the OK button. Derived windows then add rows, each taking the next free top kept in
 * nextRowTop_, and extra buttons, which go into buttons_ before OK. finishLayout derives the
 * window height from the last row and places the bars and the buttons along the bottom.
 */
#include "ui/properties/properties_window.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr int kWidth = 520;
constexpr int kEdge = 11;
constexpr int kBarHeight = 10;
constexpr int kIconSize = 32;
constexpr int kNameTop = 26;
constexpr int kNameHeight = 44;
constexpr int kNameWidth = 420;
constexpr int kRowLeft = 22;
constexpr int kCaptionWidth = 150;
// Values start at 22 + 150 + 8 = 180, which leaves 520 - 180 - 22 = 318 pixels for each value.
constexpr int kValueLeft = kRowLeft + kCaptionWidth + 8;
constexpr int kRowHeight = 24;
constexpr int kRowGap = 6;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 26;
constexpr int kGap = 8;
constexpr double kNamePoints = 26;
constexpr double kCaptionPoints = 14;
constexpr double kButtonPoints = 15;
constexpr int kShortenedChars = 5;

}  // namespace

QString ShortenedName(const QString& name, const QFontMetrics& metrics, int width) {
    QString shown = name;
    // Each pass keeps all but the last five characters of the current text, which after the first
    // pass already ends in "...", so "ABCDEFGHIJ" becomes "ABCDE...", then "ABC...", then "A...",
    // stopping as soon as the text fits.
    while (metrics.horizontalAdvance(shown) > width && !shown.isEmpty())
        shown = shown.left(std::max<qsizetype>(0, shown.size() - kShortenedChars)) + "...";
    return shown;
}

PropertiesWindow::PropertiesWindow(const QString& objectName, const QIcon& icon,
                                   const QString& nameObject, QWidget* parent)
    : ThemedDialog(parent),
      imIcon_(new QLabel(this)),
      nameLabel_(MakeThemeLabel(this, palette::red, kNamePoints)),
      shTop_(new FrameBar(palette::lilac, this, Qt::LeftEdge | Qt::RightEdge)),
      shBottom_(new FrameBar(palette::redOrange, this, Qt::LeftEdge | Qt::RightEdge)),
      cmdOK_(new BarButton(QStringLiteral("OK"), this)),
      nextRowTop_(kNameTop + kNameHeight + kGap) {
    setObjectName(objectName);
    setStyleSheet(ThemeFieldStyleSheet());
    imIcon_->setObjectName(QStringLiteral("imIcon"));
    imIcon_->setPixmap(icon.pixmap(kIconSize, kIconSize));
    // Centres the 32-pixel icon on the 44-pixel name band, at y = 26 + 6 = 32.
    imIcon_->setGeometry(kRowLeft, kNameTop + (kNameHeight - kIconSize) / 2, kIconSize, kIconSize);
    nameLabel_->setObjectName(nameObject);
    nameLabel_->setGeometry(kRowLeft + kIconSize + kGap, kNameTop, kNameWidth, kNameHeight);
    for (QWidget* area : {static_cast<QWidget*>(shTop_), static_cast<QWidget*>(shBottom_),
                          static_cast<QWidget*>(nameLabel_)})
        addDragArea(area);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // OK enters buttons_ first, so that every later addButton can insert before it.
    buttons_.push_back(cmdOK_);
    connect(cmdOK_, &BarButton::clicked, this, &PropertiesWindow::okClick);
}

void PropertiesWindow::okClick() {
    ProgSound(sound::kClick);
    accept();
}

void PropertiesWindow::setName(const QString& name) {
    nameLabel_->setText(ShortenedName(name, nameLabel_->fontMetrics()));
    nameLabel_->setToolTip(name);
}

void PropertiesWindow::addRow(const QString& caption, QWidget* value, int height) {
    QLabel* label = MakeThemeLabel(this, palette::lilac, kCaptionPoints, caption);
    label->setGeometry(kRowLeft, nextRowTop_, kCaptionWidth, kRowHeight);
    value->setParent(this);
    value->setGeometry(kValueLeft, nextRowTop_, kWidth - kValueLeft - kRowLeft, height);
    // A 24-pixel row advances the next top by 30; the 72-pixel files list of the folder window
    // advances it by 78.
    nextRowTop_ += height + kRowGap;
}

QLabel* PropertiesWindow::addLabelRow(const QString& caption, const QString& objectName) {
    QLabel* value = MakeThemeLabel(this, palette::text, kCaptionPoints);
    value->setObjectName(objectName);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(caption, value, kRowHeight);
    return value;
}

QLineEdit* PropertiesWindow::addFieldRow(const QString& caption, const QString& objectName) {
    auto* field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    addRow(caption, field, kRowHeight);
    return field;
}

BarButton* PropertiesWindow::addButton(const QString& caption, const QString& objectName) {
    auto* button = new BarButton(caption, this);
    button->setObjectName(objectName);
    // Inserting before the last element keeps OK at the end; in the folder window, buttons_
    // becomes Compress, Back up, OK.
    buttons_.insert(buttons_.end() - 1, button);
    return button;
}

void PropertiesWindow::finishLayout() {
    // Below the last row come a gap, the button band, a gap, the bottom bar and the edge, 63
    // pixels in all; eight 24-pixel rows give 78 + 240 + 63 = 381.
    const int height = nextRowTop_ + kGap + kButtonHeight + kGap + kBarHeight + kEdge;
    setFixedSize(kWidth, height);
    shTop_->setGeometry(kEdge, kEdge, kWidth - 2 * kEdge, kBarHeight);
    shBottom_->setGeometry(kEdge, height - kEdge - kBarHeight, kWidth - 2 * kEdge, kBarHeight);
    const int buttonTop = height - kEdge - kBarHeight - kGap - kButtonHeight;
    int right = kWidth - 2 * kEdge;
    // Walking backwards puts OK at the right end, at x 388 to 498, and each earlier button 118
    // pixels further left.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        BarButton* button = *it;
        button->setFillColor(palette::peach);
        button->setCaptionPoints(kButtonPoints);
        button->setEnds(BarButton::Ends::RoundBoth);
        button->setCaptionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        button->setGeometry(right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
        right -= kButtonWidth + kGap;
    }
    // Only children that exist at this point get the filter, so widgets created after finishLayout
    // are not covered by the Enter and Escape handling.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

bool PropertiesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            okClick();
            // The key is consumed, so Enter on any filtered child, a button or a text field alike,
            // acts as OK instead of reaching that child.
            return true;
        }
    }
    return ThemedDialog::eventFilter(watched, event);
}

void PropertiesWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return okClick();
    ThemedDialog::keyPressEvent(event);
}

}  // namespace orv::ui
