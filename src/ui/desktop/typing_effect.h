// Hint texts that appear letter by letter, as if typed.
#pragma once

#include <QString>

class QWidget;

namespace orv::ui {

// Types `text` into the text box (a QLineEdit, QTextEdit, QPlainTextEdit or QLabel), `speed`
// milliseconds per character. The box is cleared first and takes no input while the text
// appears; window events run during the waits. A box closed meanwhile ends the typing.
void EnterText(QWidget* box, const QString& text, int speed);

}  // namespace orv::ui
