// Ready-made themed widgets for the windows' captions and editable fields.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace orv::ui {

// A plain-text caption in the display font and the given colour on the black surface.
QLabel* MakeThemeLabel(QWidget* parent, const QColor& color, double designPoints,
                       const QString& text = {});

// The style sheet of editable fields, lists and check boxes on a themed window: black fields
// with yellow text and a lilac border, "*" as the password character.
const QString& ThemeFieldStyleSheet();

}  // namespace orv::ui
