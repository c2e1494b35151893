// Choice boxes of the settings window that keep a saved value their list lacks (a font that is
// not installed on this machine, a size of its own): the value becomes an entry of its own,
// shown with a note, so that opening the window and closing it gives back what was saved.
#pragma once

#include <QString>

class QComboBox;

namespace orv::ui {

// Selects the entry whose text is `value`; without one, inserts `value` (followed by a blank
// and `note` when that is given) as the first entry and selects it. An empty value selects
// nothing new.
void SelectKeeping(QComboBox* box, const QString& value, const QString& note = {});

// The value of the chosen entry: the saved value for a kept one, else its text.
QString ChosenValue(const QComboBox* box);

}  // namespace orv::ui
