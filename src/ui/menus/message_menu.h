// The message menu (mnuMsg), shown by a right click in the main window's message list or on
// the subject label of the message frame. Most items forward their command word to the main
// window's command box; copy and move, header editing and saving are the window's own
// procedures, which it connects to the items.
#pragma once

#include <string>

#include "ui/menus/themed_menu.h"

namespace orv::ui {

// What the showing window knows about the selected message and the message frame.
struct MessageMenuState {
    bool frameOpen = false;
    bool frameMaximized = false;
    // An unsent message (X-Unsent "1;...") in the Outbox or the Drafts: it is edited, not read.
    bool editable = false;
    bool read = false;
};

class MessageMenu : public ThemedMenu {
    Q_OBJECT

  public:
    explicit MessageMenu(QWidget* parent = nullptr);

    // Sets the captions and the shown items for the state; returns the default item.
    QAction* prepare(const MessageMenuState& state);

  signals:
    // An item that the main window's command box carries out was chosen.
    void commandWordChosen(const std::string& word);

  private:
    void showKeys();
};

}  // namespace orv::ui
