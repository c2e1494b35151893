// The display font of the themed look: "Trek TNG Monitors" when it is installed or its file
// lies in the data folder, else the condensed face bundled with the program.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace orv::ui {

inline const QString kDisplayFontName = QStringLiteral("Trek TNG Monitors");
inline const QString kDisplayFontFile = QStringLiteral("Tktngmo2.ttf");
// The face editable fields switch to while they have the focus.
inline const QString kFieldFocusFontName = QStringLiteral("Arial");

struct DisplayFontChoice {
    QString family;
    bool genuine = false;  // the genuine face rather than the bundled stand-in
};
// Looks for the genuine face (installed, then its file in the data folder, loaded on the way)
// and falls back to the bundled one.
DisplayFontChoice ChooseDisplayFont();

// The family the display font resolves to (worked out once per process).
QString DisplayFontFamily();
// True when the genuine face is in use rather than the bundled stand-in.
bool HasGenuineDisplayFont();

// Families that draw what a chosen face lacks (Greek, Cyrillic, CJK, symbols, emoji, from the
// Noto set that set-up installs): Qt takes each character missing in a font's first family
// from the first family of its list that has it.
QStringList FallbackFamilies();
// The face first, then the fallback families.
QStringList FamiliesWithFallbacks(const QString& face);
QFont FontWithFallbacks(const QString& face);

// The display font at a size given in the points the windows are designed with. The bundled
// stand-in is wider than the genuine face, so its sizes are scaled down to keep captions
// inside their shapes.
QFont DisplayFont(double designPoints);

// Editable fields show the display font, and switch to kFieldFocusFontName while focused.
void UseFieldFonts(QWidget* field, double designPoints);

}  // namespace orv::ui
