// The program's popup menus: black, in the display font, items in the bar colours. They stay
// ordinary QMenus, so access keys, arrows, Enter and Escape work as in every other menu.
//
// Items carry the names the rest of the program uses for them as object names, so a window
// that prepares a menu (and a test that reads it) finds an item by name. An indexed item
// (one of a list of items sharing a name, such as the accounts of the Send&Receive menu) is
// named IndexedItemName(name, index). An item's tag, the text a command reads, is its data.
#pragma once

#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace orv::ui {

// "mnuAccount" and 2 give "mnuAccount(2)".
QString IndexedItemName(const QString& name, int index);

class ThemedMenu : public QMenu {
    Q_OBJECT

  public:
    // name is the menu's object name (mnuFolder), title its caption ("Folder").
    ThemedMenu(const QString& name, const QString& title, QWidget* parent = nullptr);

    // Adds an item; the shortcut is shown beside the caption and, as in a native menu,
    // only works while the menu is open (the windows own the keys themselves).
    QAction* addItem(const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {});
    QAction* addIndexedItem(const QString& name, int index, const QString& caption);
    QAction* addNamedSeparator(const QString& name);
    ThemedMenu* addSubMenu(const QString& name, const QString& title);

    // The item of that name, or nullptr.
    QAction* item(const QString& name) const;
    QAction* indexedItem(const QString& name, int index) const;

    // Shows the menu at the screen position without waiting for the choice, the default
    // item in bold and, when given, under the pointer. The window that shows the menu has
    // already set every state that matters to it.
    void popupAt(const QPoint& globalPos, QAction* defaultItem = nullptr);
};

// Gives an existing menu (one made by a library, such as the web view's own) the look.
void ApplyMenuTheme(QMenu& menu);

}  // namespace orv::ui
