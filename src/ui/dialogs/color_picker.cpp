/*
 * Builds the colour picker dialog by hand inside the room that layoutFrame leaves. It places a
 * grid of swatches, six columns wide, on the left, and three red, green and blue fields with a
 * sample patch on the right. Clicking a swatch, or pressing space on it, writes that colour into
 * the fields through setRgb. Every field edit reruns fieldChanged, which rebuilds the sample, so
 * the fields alone decide the chosen colour. Arrow keys on a focused swatch are caught in
 * eventFilter and move focus across the grid. OrvChooseColor seeds the fields, runs the dialog and
 * reads the sample back unless it was cancelled.
 */
#include "ui/dialogs/color_picker.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr int kColumns = 6;
// One grid step is side plus gap, 30 + 6 = 36 pixels, so the six columns take 216 pixels.
constexpr int kSwatchSide = 30;
constexpr int kSwatchGap = 6;
constexpr int kFieldWidth = 56;
constexpr int kRowHeight = 30;
constexpr double kLabelPoints = 16;
constexpr double kFieldPoints = 14;

// A field's numeric value as the colour takes it: leading digits, at most 255.
int ChannelValue(const QString& text) {
    // Only leading digits count, so "12a" gives 12 and an empty field gives 0. The fields accept
    // up to three digits, so values up to 999 can arrive here, and std::min clamps them: "300"
    // becomes 255.
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) break;
        value = value * 10 + c.digitValue();
    }
    return std::min(value, 255);
}

}  // namespace

const std::array<QColor, ColorPicker::kSwatchCount>& ColorPicker::SwatchColors() {
    // The lambda runs once, on the first call, and the array then lives for the whole run. Name i
    // becomes swatch i, counted left to right and top to bottom.
    static const std::array<QColor, kSwatchCount> colors = [] {
        const char* names[kSwatchCount] = {
            "#FFFFFF", "#FF8080", "#FFC080", "#FFFF80", "#C0FFC0", "#C0C0FF", "#C0C0C0", "#FF0000",
            "#FF8000", "#FFFF00", "#80FF80", "#0000FF", "#808080", "#C00000", "#C04000", "#C0C000",
            "#00C000", "#0000C0", "#404040", "#800000", "#804000", "#808000", "#008000", "#000080",
            "#000000", "#400000", "#804040", "#404000", "#004000", "#000040", "#CF6760", "#9F98FF",
            "#F6D876", "#D046F5", "#B18D8A", "#FFCB9C"};
        std::array<QColor, kSwatchCount> list;
        for (int i = 0; i < kSwatchCount; ++i) list[i] = QColor(QLatin1String(names[i]));
        return list;
    }();
    return colors;
}

ColorSwatch::ColorSwatch(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    // StrongFocus lets Tab and clicks focus a swatch, and focus is what space and the picker's
    // arrow-key filter rely on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is inset by 2 pixels so that the 3-pixel focus outline is not clipped at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(hasFocus() ? palette::peach : palette::disabled, hasFocus() ? 3 : 1));
    painter.setBrush(color_);
    painter.drawRoundedRect(box, 4, 4);
}

// Qt delivers the release to the widget that took the press, so the swatch is picked even if the
// pointer was dragged off it before release.
void ColorSwatch::mouseReleaseEvent(QMouseEvent*) {
    emit picked();
}

void ColorSwatch::keyPressEvent(QKeyEvent* event) {
    // Only space picks. Other keys go to QWidget's default handling, which passes them on to the
    // parent.
    if (event->key() == Qt::Key_Space)
        emit picked();
    else
        QWidget::keyPressEvent(event);
}

ColorPicker::ColorPicker(QWidget* parent)
    : PickerDialog(QStringLiteral("frmOrvColor"), QStringLiteral("Color"), parent) {
    // The width is the grid's 216 pixels plus 230 for the fields column; the height is 350.
    const QRect room = layoutFrame(QSize(kColumns * (kSwatchSide + kSwatchGap) + 230, 350));
    buildSwatches(room);
    buildFields(room);
    // This runs with the fields still empty, so the sample starts as black (0,0,0) until setRgb is
    // called.
    fieldChanged();
    watchKeys();
}

void ColorPicker::buildSwatches(const QRect& room) {
    for (int i = 0; i < kSwatchCount; ++i) {
        auto* swatch = new ColorSwatch(SwatchColors()[i], this);
        swatch->setObjectName(QStringLiteral("shBasics%1").arg(i));
        swatch->setToolTip(SwatchColors()[i].name(QColor::HexRgb).toUpper());
        // Swatch i sits at column i % 6 and row i / 6. For example, swatch 14 is column 2, row 2,
        // at room.left() + 72 and room.top() + 72.
        swatch->setGeometry(room.left() + (i % kColumns) * (kSwatchSide + kSwatchGap),
                            room.top() + (i / kColumns) * (kSwatchSide + kSwatchGap), kSwatchSide,
                            kSwatchSide);
        // The index is captured so that one handler serves every swatch.
        connect(swatch, &ColorSwatch::picked, this, [this, i] { swatchClick(i); });
        shBasics_.append(swatch);
    }
}

void ColorPicker::buildFields(const QRect& room) {
    // The fields column starts 20 pixels right of the grid: 6 × 36 + 20 = 236 pixels from the
    // room's left edge.
    const int left = room.left() + kColumns * (kSwatchSide + kSwatchGap) + 20;
    auto* rgb = MakeThemeLabel(this, palette::lilac, kLabelPoints, QStringLiteral("RGB:"));
    rgb->setGeometry(left, room.top(), 120, kRowHeight);
    const QString captions[3] = {QStringLiteral("Red:"), QStringLiteral("Green:"),
                                 QStringLiteral("Blue:")};
    for (int i = 0; i < 3; ++i) {
        // The three field rows sit below the RGB caption, each kRowHeight + 4 = 34 pixels apart.
        const int top = room.top() + (i + 1) * (kRowHeight + 4);
        auto* label = MakeThemeLabel(this, palette::link, kLabelPoints, captions[i]);
        label->setGeometry(left, top, 70, kRowHeight);
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("txtRGB%1").arg(i));
        field->setMaxLength(3);
        // The pattern allows an empty field or up to three digits; ChannelValue caps anything
        // above 255.
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
        UseFieldFonts(field, kFieldPoints);
        field->setGeometry(left + 74, top, kFieldWidth, kRowHeight - 2);
        label->setBuddy(field);
        // Both typing and setRgb change the text, so the sample follows either one.
        connect(field, &QLineEdit::textChanged, this, &ColorPicker::fieldChanged);
        txtRGB_[i] = field;
    }
    shSample_ = new QWidget(this);
    shSample_->setObjectName(QStringLiteral("shSample"));
    shSample_->setAutoFillBackground(true);
    // The sample goes below the third row, at 4 × 34 + 6 = 142 pixels from the top, as wide as
    // label plus field.
    shSample_->setGeometry(left, room.top() + 4 * (kRowHeight + 4) + 6, 74 + kFieldWidth, 50);
    // Tab runs through the swatches in their order, then the three fields.
    QWidget* previous = nullptr;
    // Each call links the widget after the previous one, so Tab visits the 36 swatches in order,
    // then the three fields.
    auto chain = [&](QWidget* next) {
        if (previous) setTabOrder(previous, next);
        previous = next;
    };
    for (ColorSwatch* swatch : shBasics_) chain(swatch);
    for (QLineEdit* field : txtRGB_) chain(field);
}

void ColorPicker::fieldChanged() {
    // All three fields are read on every change, so a field the user has cleared counts as 0.
    sample_ = QColor(ChannelValue(txtRGB_[0]->text()), ChannelValue(txtRGB_[1]->text()),
                     ChannelValue(txtRGB_[2]->text()));
    // Window is the role that autoFillBackground paints, so changing it recolours the sample.
    QPalette colours = shSample_->palette();
    colours.setColor(QPalette::Window, sample_);
    shSample_->setPalette(colours);
}

void ColorPicker::setRgb(const QColor& color) {
    // Each setText fires textChanged, so fieldChanged runs three times and the sample holds the
    // full colour after the third.
    txtRGB_[0]->setText(QString::number(color.red()));
    txtRGB_[1]->setText(QString::number(color.green()));
    txtRGB_[2]->setText(QString::number(color.blue()));
}

void ColorPicker::swatchClick(int index) {
    // An index outside 0 to 35 is ignored and changes nothing.
    if (index < 0 || index >= kSwatchCount) return;
    setRgb(SwatchColors()[index]);
}

// The fields are not checked here; OrvChooseColor reads the sample after the dialog closes.
void ColorPicker::okClick() {
    setTag({});
    accept();
}

// Left and Right step by one, so Right from swatch 5 lands on 6, the first swatch of the next row.
// Up and Down step by a whole row of six. A move off the grid, such as Up from swatch 3 giving -3,
// keeps focus where it is but still reports the key as taken.
bool ColorPicker::moveBetweenSwatches(int from, int key) {
    int to = from;
    if (key == Qt::Key_Left) to = from - 1;
    if (key == Qt::Key_Right) to = from + 1;
    if (key == Qt::Key_Up) to = from - kColumns;
    if (key == Qt::Key_Down) to = from + kColumns;
    // Any key other than the four arrows leaves to equal to from, so it is not taken.
    if (to == from) return false;
    if (to >= 0 && to < kSwatchCount) shBasics_[to]->setFocus(Qt::TabFocusReason);
    return true;
}

bool ColorPicker::eventFilter(QObject* watched, QEvent* event) {
    // qobject_cast gives nullptr for anything that is not a swatch, and indexOf(nullptr) is -1, so
    // only key presses on swatches are considered.
    const int index = shBasics_.indexOf(qobject_cast<ColorSwatch*>(watched));
    if (event->type() == QEvent::KeyPress && index >= 0 &&
        moveBetweenSwatches(index, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return PickerDialog::eventFilter(watched, event);
}

// color works both ways: it seeds the fields, and it is overwritten only when the dialog was not
// cancelled.
bool OrvChooseColor(QColor& color, QWidget* parent) {
    ColorPicker picker(parent);
    picker.setRgb(color);
    picker.showModalCentered();
    if (picker.cancelled()) return false;
    color = picker.sampleColor();
    return true;
}

}  // namespace orv::ui
