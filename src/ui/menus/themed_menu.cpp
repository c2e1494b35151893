#include "ui/menus/themed_menu.h"

#include "ui/theme/theme_font.h"

namespace orv::ui {
namespace {

// As large as the captions of the small bar buttons, so the items read at a glance.
constexpr double kMenuFontPoints = 14;

const QString& MenuStyleSheet() {
    // Peach captions on black; the item under the keyboard or the pointer on a lilac bar;
    // disabled items in the theme's disabled grey; separators as thin lilac bars.
    static const QString style = QStringLiteral(
        "QMenu { background: black; color: #FFCB9C; border: 2px solid #9F98FF; padding: 3px; }"
        "QMenu::item { padding: 3px 22px 3px 18px; background: transparent; }"
        "QMenu::item:selected { background: #9F98FF; color: black; }"
        "QMenu::item:disabled { color: #404040; }"
        "QMenu::item:disabled:selected { background: #202020; color: #404040; }"
        "QMenu::separator { height: 2px; background: #9F98FF; margin: 4px 6px; }"
        "QMenu::indicator { width: 10px; height: 10px; left: 4px; }"
        "QMenu::indicator:checked { background: #FFCB9C; border: 1px solid #FFCB9C; }"
        "QMenu::right-arrow { width: 8px; height: 8px; }");
    return style;
}

}  // namespace

QString IndexedItemName(const QString& name, int index) {
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void ApplyMenuTheme(QMenu& menu) {
    menu.setStyleSheet(MenuStyleSheet());
    menu.setFont(DisplayFont(kMenuFontPoints));
    menu.setSeparatorsCollapsible(false);
}

ThemedMenu::ThemedMenu(const QString& name, const QString& title, QWidget* parent)
    : QMenu(title, parent) {
    setObjectName(name);
    ApplyMenuTheme(*this);
}

QAction* ThemedMenu::addItem(const QString& name, const QString& caption,
                             const QKeySequence& shortcut) {
    QAction* action = addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    return action;
}

QAction* ThemedMenu::addIndexedItem(const QString& name, int index, const QString& caption) {
    return addItem(IndexedItemName(name, index), caption);
}

QAction* ThemedMenu::addNamedSeparator(const QString& name) {
    QAction* separator = addSeparator();
    separator->setObjectName(name);
    return separator;
}

ThemedMenu* ThemedMenu::addSubMenu(const QString& name, const QString& title) {
    auto* sub = new ThemedMenu(name, title, this);
    addMenu(sub)->setObjectName(name);
    return sub;
}

QAction* ThemedMenu::item(const QString& name) const {
    for (QAction* action : actions()) {
        if (action->objectName() == name) return action;
    }
    return nullptr;
}

QAction* ThemedMenu::indexedItem(const QString& name, int index) const {
    return item(IndexedItemName(name, index));
}

void ThemedMenu::popupAt(const QPoint& globalPos, QAction* defaultItem) {
    setDefaultAction(defaultItem);
    // The style sheet draws every item in the menu's font, so the default item carries its
    // bold font itself.
    for (QAction* action : actions()) {
        QFont font = action->font();
        font.setBold(action == defaultItem);
        action->setFont(font);
    }
    popup(globalPos, defaultItem);
}

}  // namespace orv::ui
