#include "ui/theme/theme_widgets.h"

#include <QLabel>

#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {

QLabel* MakeThemeLabel(QWidget* parent, const QColor& color, double designPoints,
                       const QString& text) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DisplayFont(designPoints));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setText(text);
    return label;
}

BarButton* MakeDialogButton(QWidget* parent, const QString& caption) {
    auto* button = new BarButton(caption, parent);
    button->setFillColor(palette::peach);
    button->setEnds(BarButton::Ends::RoundBoth);
    button->setCaptionAlignment(Qt::AlignCenter);
    button->setCaptionPoints(11);
    button->setFixedSize(110, 26);
    return button;
}

const QString& ThemeFieldStyleSheet() {
    static const QString style = QStringLiteral(
        "QLineEdit, QComboBox { background: black; color: #F6D876; border: 1px solid #9F98FF;"
        " padding: 1px 4px; selection-background-color: #9F98FF; selection-color: black; }"
        "QLineEdit { lineedit-password-character: 42; }"
        "QComboBox QAbstractItemView { background: black; color: #F6D876;"
        " selection-background-color: #9F98FF; selection-color: black; }"
        "QCheckBox { color: #F6D876; }"
        "QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid #9F98FF;"
        " background: black; }"
        "QCheckBox::indicator:checked { background: #FFCB9C; }");
    return style;
}

QString FocusFrameStyle(const QString& selector) {
    return QStringLiteral("%1 { border: 2px solid black; } %1:focus { border: 2px solid #F6D876; }")
        .arg(selector);
}

}  // namespace orv::ui
