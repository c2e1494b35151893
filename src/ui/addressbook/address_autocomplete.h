// Address completion in a Qt address box: the key press handler of the compose window's
// address boxes calls it with the key event before the box sees it.
#pragma once

class QKeyEvent;
class QLineEdit;

namespace orv::ui {

// Applies the completion rule (addressbook::AutoComplete) to the box for the typed key; true
// when the box was changed and the key must not reach it.
bool AutoCompleteKey(QLineEdit* box, const QKeyEvent* event);

}  // namespace orv::ui
