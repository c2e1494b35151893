// Ready-made themed widgets for the windows' captions and editable fields.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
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

}  // namespace orv::ui
