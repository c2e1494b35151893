#include "ui/theme/theme_font.h"

#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QWidget>

#include "core/paths.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

constexpr double kStandInScale = 0.8;
const QString kBundledFontResource = QStringLiteral(":/fonts/RobotoCondensed-Regular.ttf");

// The genuine face's file in the data folder, matched without case as files copied from
// other systems may differ in case.
QString GenuineFontFile() {
    QDir folder(FromPath(DataFolder()));
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString& name : files) {
        if (name.compare(kDisplayFontFile, Qt::CaseInsensitive) == 0) {
            return folder.filePath(name);
        }
    }
    return {};
}

QString FirstFamilyOf(int fontId) {
    // addApplicationFont returns -1 when loading fails, so any negative id gives an empty family.
    if (fontId < 0) return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    return families.isEmpty() ? QString() : families.first();
}

const DisplayFontChoice& Resolved() {
    // A function-local static, so the font database is searched and any font file loaded only on
    // the first call.
    static const DisplayFontChoice font = ChooseDisplayFont();
    return font;
}

// Swaps the field's font on focus changes.
class FieldFontSwitch : public QObject {
  public:
    FieldFontSwitch(QWidget* field, double designPoints)
        : QObject(field), designPoints_(designPoints) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn) {
            QFont focused = FontWithFallbacks(kFieldFocusFontName);
            focused.setPointSizeF(DisplayFont(designPoints_).pointSizeF());
            field->setFont(focused);
        } else if (event->type() == QEvent::FocusOut) {
            field->setFont(DisplayFont(designPoints_));
        }
        // Focus events are never consumed, so the field still handles them as usual.
        return false;
    }

  private:
    double designPoints_;
};

}  // namespace

DisplayFontChoice ChooseDisplayFont() {
    if (QFontDatabase::families().contains(kDisplayFontName, Qt::CaseInsensitive)) {
        return {kDisplayFontName, true};
    }
    QString file = GenuineFontFile();
    if (!file.isEmpty()) {
        QString family = FirstFamilyOf(QFontDatabase::addApplicationFont(file));
        // A file that loads but yields no family falls through to the bundled face.
        if (!family.isEmpty()) return {family, true};
    }
    // Marked not genuine in every case; if the resource fails to load too, the family is empty.
    return {FirstFamilyOf(QFontDatabase::addApplicationFont(kBundledFontResource)), false};
}

QString DisplayFontFamily() {
    return Resolved().family;
}

bool HasGenuineDisplayFont() {
    return Resolved().genuine;
}

QStringList FallbackFamilies() {
    return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Noto Sans Symbols"), QStringLiteral("Noto Sans Symbols2"),
            QStringLiteral("Noto Color Emoji")};
}

QStringList FamiliesWithFallbacks(const QString& face) {
    return QStringList{face} + FallbackFamilies();
}

QFont FontWithFallbacks(const QString& face) {
    QFont font;
    font.setFamilies(FamiliesWithFallbacks(face));
    return font;
}

QFont DisplayFont(double designPoints) {
    QFont font = FontWithFallbacks(DisplayFontFamily());
    font.setPointSizeF(Resolved().genuine ? designPoints : designPoints * kStandInScale);
    return font;
}

void UseFieldFonts(QWidget* field, double designPoints) {
    field->setFont(DisplayFont(designPoints));
    // The font is set here because no focus event has arrived yet. The filter is parented to the
    // field, so it is deleted with the field.
    field->installEventFilter(new FieldFontSwitch(field, designPoints));
}

}  // namespace orv::ui
