/*
 * Bridges a Qt line edit to the byte-based completion rule. The box's text and its selection or
 * cursor are turned into UTF-8 byte offsets, addressbook::AutoComplete decides what the typed key
 * does, and the text and selection it returns are turned back into character positions of the box.
 */
#include "ui/addressbook/address_autocomplete.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "addressbook/address_completion.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

// UTF-8 length of the text before a QString position; for example, position 2 in "ée" is byte
// offset 3, because "é" takes two bytes.
std::size_t ByteOffset(const QString& text, qsizetype position) {
    return ToUtf8(text.left(position)).size();
}

// The inverse of ByteOffset: the QString length of the first `offset` bytes, so byte offset 3 in
// "ée" gives position 2.
int TextPosition(const std::string& text, std::size_t offset) {
    return static_cast<int>(FromUtf8(text.substr(0, offset)).size());
}

}  // namespace

bool AutoCompleteKey(QLineEdit* box, const QKeyEvent* event) {
    const QString typed = event->text();
    // Keys without text, such as arrows, and Ctrl or Alt shortcuts are left to the box.
    if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QString text = box->text();
    addressbook::AddressBox state;
    state.text = ToUtf8(text);
    if (box->hasSelectedText()) {
        state.selectionStart = ByteOffset(text, box->selectionStart());
        state.selectionEnd = ByteOffset(text, box->selectionEnd());
    } else {
        // With no selection, start and end both sit at the cursor.
        state.selectionStart = state.selectionEnd = ByteOffset(text, box->cursorPosition());
    }
    const addressbook::AutoCompleteResult result = addressbook::AutoComplete(state, ToUtf8(typed));
    if (!result.handled) return false;
    const int start = TextPosition(result.box.text, result.box.selectionStart);
    const int end = TextPosition(result.box.text, result.box.selectionEnd);
    box->setText(FromUtf8(result.box.text));
    // A non-empty selection in the result is shown as a selection; an empty one becomes the cursor
    // position.
    if (end > start)
        box->setSelection(start, end - start);
    else
        box->setCursorPosition(start);
    return true;
}

}  // namespace orv::ui
