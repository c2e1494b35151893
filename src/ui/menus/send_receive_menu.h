// The Send&Receive menu (mnuSndRcv), shown by a right click on "Get&Send": a run of every
// order, of the receive or the send orders alone, or of one account's orders, and the check
// item "Ask whether to download every single message". The main window starts the runs.
#pragma once

#include <functional>
#include <string>

#include "sendreceive/orders.h"
#include "ui/menus/themed_menu.h"

namespace orv::ui {

// Which of the built orders a run keeps; an empty one keeps all.
using KeepOrder = std::function<bool(const sendreceive::Order&)>;

// The orders of the menu's commands: receive orders (tags beginning "GET"), send orders (the
// others), and the orders of one account (its key from the tag's fifth character on).
KeepOrder ReceiveOrdersOnly();
KeepOrder SendOrdersOnly();
KeepOrder AccountOrdersOnly(const std::string& accountKey);

struct SendReceiveMenuCommands {
    std::function<void(sendreceive::RequestMode mode, const KeepOrder& keep)> startRun;
    std::function<void(bool ask)> askEveryMessage;
};

class SendReceiveMenu : public ThemedMenu {
    Q_OBJECT

  public:
    SendReceiveMenu(SendReceiveMenuCommands commands, QWidget* parent);

    // One account item per account, captioned with its name, its tag the account key; the
    // check mark of the question item from the run's setting.
    void prepare(bool askEveryMessage);
    QAction* defaultItem() const;
    // The account items made so far, hidden ones included (item 0 is the hidden template).
    int accountItemCount() const { return accountItems_; }

  private:
    QAction* accountItem(int index);
    void accountClick(QAction* item);

    SendReceiveMenuCommands commands_;
    int accountItems_ = 1;
};

}  // namespace orv::ui
