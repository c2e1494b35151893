// Ready-made themed widgets for the windows' captions and editable fields.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPalette;
class QWidget;

namespace orv::ui {

class BarButton;

// A plain-text caption in the display font and the given colour on the black surface.
QLabel* MakeThemeLabel(QWidget* parent, const QColor& color, double designPoints,
                       const QString& text = {});

// A peach button with round ends and a centred caption, 110 by 26 pixels: the buttons of the
// settings dialogs.
BarButton* MakeDialogButton(QWidget* parent, const QString& caption);

// The style sheet of editable fields, lists and check boxes on a themed window: black fields
// with yellow text and a lilac border, "*" as the password character.
const QString& ThemeFieldStyleSheet();

// The theme's colours as the palette of every widget of the program, so that no list, field,
// scroll bar or selection shows the platform's white base or blue highlight: black bases,
// white text, lilac selections with black text, peach buttons.
QPalette ThemeApplicationPalette();
void UseThemePaletteEverywhere();

// Style rules that draw a 2-pixel frame in the prompt yellow round a `selector` widget while it
// has the keyboard focus, and a black one (invisible on the black surface) otherwise, so the
// content does not move when the focus comes and goes.
QString FocusFrameStyle(const QString& selector);

}  // namespace orv::ui
