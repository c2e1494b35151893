/*
 * Keeps a saved value selectable: a missing one is inserted first, with the note in its shown text
 * and the bare value as item data, which ChosenValue returns in place of the text.
 */
#include "ui/settings/kept_choice.h"

#include <QComboBox>

namespace orv::ui {

void SelectKeeping(QComboBox* box, const QString& value, const QString& note) {
    if (value.isEmpty()) return;
    int index = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->insertItem(0, note.isEmpty() ? value : value + QLatin1Char(' ') + note, value);
        index = 0;
    }
    box->setCurrentIndex(index);
}

QString ChosenValue(const QComboBox* box) {
    const QVariant kept = box->currentData();
    return kept.isValid() ? kept.toString() : box->currentText();
}

}  // namespace orv::ui
