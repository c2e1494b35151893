/*
 * Every 100 ms it walks all visible widgets and builds tab-separated lines for named widgets, the
 * visible items of shown menus and the rows in sight of item views, then writes the whole snapshot
 * to the named file when it differs from the last one written. QSaveFile replaces the file in one
 * step, so a reader sees either the old snapshot or the new one. The dumper is parented to the
 * application and lives until it ends.
 */
#include "ui/desktop/widget_geometry_dump.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include "ui/theme/bar_button.h"

namespace orv::ui {
namespace {

// A change on the screen reaches the file within about this long.
constexpr int kIntervalMs = 100;
const char* const kVariable = "ORV_WIDGET_GEOMETRY_FILE";

// One line: kind, window name, item name, x, y, width, height in screen pixels, flags
// (e = enabled, f = has the keyboard focus, a = in the active window, c = a ticked box) and
// the shown text, separated by tabs.
QString Line(const QString& kind, const QWidget& owner, const QString& name, const QRect& rect,
             bool enabled, const QString& text) {
    QString flags;
    if (enabled) flags += QLatin1Char('e');
    // The focus and active flags compare against the application's state at the moment of the
    // snapshot.
    if (QApplication::focusWidget() == &owner) flags += QLatin1Char('f');
    if (owner.window() == QApplication::activeWindow()) flags += QLatin1Char('a');
    // Any checked QAbstractButton gets the c flag, a toggle button as well as a check box.
    const auto* box = qobject_cast<const QAbstractButton*>(&owner);
    if (box && box->isChecked()) flags += QLatin1Char('c');
    QString shown = text;
    // Tabs and newlines become spaces so that each record stays one line of tab-separated fields.
    shown.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringList{kind,
                       owner.window()->objectName(),
                       name,
                       QString::number(rect.x()),
                       QString::number(rect.y()),
                       QString::number(rect.width()),
                       QString::number(rect.height()),
                       flags,
                       shown}
               .join(QLatin1Char('\t')) +
           QLatin1Char('\n');
}

QString ShownText(const QWidget& widget) {
    // The first matching kind wins, so the order of these tests decides which text a widget
    // reports.
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(&widget)) return box->toPlainText();
    if (const auto* bar = qobject_cast<const BarButton*>(&widget)) return bar->caption();
    // What a line shows; a password box shows dots, and its text is never written.
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return line->echoMode() == QLineEdit::Normal ? line->text() : QString();
    // A window of none of these kinds reports its title; any other widget reports an empty text.
    if (widget.isWindow()) return widget.windowTitle();
    return {};
}

QString MenuItems(const QMenu& menu) {
    QString lines;
    for (QAction* action : menu.actions()) {
        // Separators and hidden actions get no line.
        if (action->isSeparator() || !action->isVisible()) continue;
        // actionGeometry is in the menu's own coordinates; shifting by the menu's screen origin
        // makes it screen pixels.
        const QRect rect = menu.actionGeometry(action).translated(menu.mapToGlobal(QPoint(0, 0)));
        // The menu is the owner, so the flags and window name come from the menu and the item
        // column holds the action's object name.
        lines += Line(QStringLiteral("item"), menu, action->objectName(), rect, action->isEnabled(),
                      action->text());
    }
    return lines;
}

// The rows in sight, each as the width of the view and the texts of its columns.
QString ListRows(const QAbstractItemView& view) {
    QString lines;
    const QWidget* viewport = view.viewport();
    const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
    int y = 0;
    // Walks down the viewport one row per pass: each pass finds the item at height y and moves y
    // below its row.
    while (y < viewport->height()) {
        QModelIndex index;
        // The probe moves right 8 pixels at a time, so an indented row is still found; e.g. one
        // starting at x 20 is hit at x 24.
        for (int x = 0; x < viewport->width() && !index.isValid(); x += 8)
            index = view.indexAt(QPoint(x, y));
        // The first height with no item ends the walk, so rows below an empty gap are not listed.
        if (!index.isValid()) break;
        const QRect cell = view.visualRect(index);
        QStringList texts;
        for (int column = 0; column < view.model()->columnCount(index.parent()); ++column)
            texts << index.siblingAtColumn(column).data().toString();
        // The row spans the whole viewport width at the cell's height, not just the first cell's
        // width.
        const QRect row(origin.x(), origin.y() + cell.y(), viewport->width(), cell.height());
        lines += Line(QStringLiteral("row"), view, view.objectName(), row, view.isEnabled(),
                      texts.join(QStringLiteral(" | ")));
        // E.g. a row covering y 0 to 19 moves the probe to 20.
        y = cell.bottom() + 1;
    }
    return lines;
}

QString Snapshot() {
    QString lines;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible()) continue;
        // A menu's items are listed even when the menu itself has no name and so gets no line of
        // its own.
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) lines += MenuItems(*menu);
        // Unnamed widgets get no line.
        if (widget->objectName().isEmpty()) continue;
        const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        lines += Line(QStringLiteral("widget"), *widget, widget->objectName(), rect,
                      widget->isEnabled(), ShownText(*widget));
        // A view's rows follow its own widget line.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            lines += ListRows(*view);
    }
    return lines;
}

class WidgetGeometryDump : public QObject {
  public:
    // Parented to the application, the dumper and its timer are deleted with it; nothing else
    // holds them.
    explicit WidgetGeometryDump(const QString& path) : QObject(qApp), path_(path) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &WidgetGeometryDump::write);
        timer->start(kIntervalMs);
    }

  private:
    void write() {
        const QByteArray snapshot = Snapshot().toUtf8();
        // An unchanged snapshot is not written again, so the file changes only when the screen
        // does.
        if (snapshot == written_) return;
        QSaveFile file(path_);
        // On any failure written_ keeps its old value, so the next tick tries the same snapshot
        // again.
        if (!file.open(QIODevice::WriteOnly) || file.write(snapshot) != snapshot.size() ||
            !file.commit())
            return;
        written_ = snapshot;
    }

    QString path_;
    QByteArray written_;
};

}  // namespace

void StartWidgetGeometryDump() {
    const QString path = qEnvironmentVariable(kVariable);
    // Each call with the variable set starts another dumper on the same file.
    if (!path.isEmpty()) new WidgetGeometryDump(path);
}

}  // namespace orv::ui
