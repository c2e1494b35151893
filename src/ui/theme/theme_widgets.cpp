/*
 * Builds the ready-made pieces of the themed look: captions in the display font, peach dialog
 * buttons, a style sheet for fields, and the application palette. The style sheet writes the
 * palette's lilac, link and peach as hex literals rather than reading the palette namespace, so a
 * colour change has to be made in both places. The palette sets the same roles in every colour
 * group and varies only a few of them for disabled widgets.
 */
#include "ui/theme/theme_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {

QLabel* MakeThemeLabel(QWidget* parent, const QColor& color, double designPoints,
                       const QString& text) {
    auto* label = new QLabel(parent);
    // Plain text, so a caption containing "<" is never taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(DisplayFont(designPoints));
    // Starts from the label's current palette and overrides only WindowText, the role QLabel draws
    // its text with.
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
    // Built on the first call and returned by reference, so callers share one string that lives
    // until the process ends. 42 is the character code of "*".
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

QPalette ThemeApplicationPalette() {
    QPalette colours;
    // All three groups get the same roles, so a window keeps its look when it loses activation.
    // Only the Disabled group swaps text, button text and highlight to the dark grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? palette::disabled : palette::text;
        colours.setColor(group, QPalette::Window, palette::background);
        colours.setColor(group, QPalette::WindowText, text);
        colours.setColor(group, QPalette::Base, palette::background);
        colours.setColor(group, QPalette::AlternateBase, palette::background);
        colours.setColor(group, QPalette::Text, text);
        // Placeholder text is grey in every group, not only in disabled widgets.
        colours.setColor(group, QPalette::PlaceholderText, palette::disabled);
        colours.setColor(group, QPalette::Button, palette::background);
        colours.setColor(group, QPalette::ButtonText,
                         disabled ? palette::disabled : palette::peach);
        colours.setColor(group, QPalette::BrightText, palette::link);
        colours.setColor(group, QPalette::Light, palette::lilac);
        colours.setColor(group, QPalette::Midlight, palette::lilac);
        colours.setColor(group, QPalette::Mid, palette::disabled);
        colours.setColor(group, QPalette::Dark, palette::disabled);
        colours.setColor(group, QPalette::Shadow, palette::background);
        colours.setColor(group, QPalette::Highlight, disabled ? palette::disabled : palette::lilac);
        colours.setColor(group, QPalette::HighlightedText, palette::caption);
        colours.setColor(group, QPalette::Link, palette::link);
        colours.setColor(group, QPalette::LinkVisited, palette::peach);
        colours.setColor(group, QPalette::ToolTipBase, palette::background);
        colours.setColor(group, QPalette::ToolTipText, palette::link);
    }
    return colours;
}

void UseThemePaletteEverywhere() {
    // Sets the application-wide default palette, which every widget inherits unless it has palette
    // settings of its own.
    QApplication::setPalette(ThemeApplicationPalette());
}

QString FocusFrameStyle(const QString& selector) {
    // arg fills both %1 markers. For example, "QLineEdit" gives "QLineEdit { ... } QLineEdit:focus
    // { ... }".
    return QStringLiteral("%1 { border: 2px solid black; } %1:focus { border: 2px solid #F6D876; }")
        .arg(selector);
}

}  // namespace orv::ui
