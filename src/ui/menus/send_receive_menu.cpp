/*
 * Builds the Send&Receive menu and turns each choice into a call of startRun with a request mode
 * and an order filter. The combined run gets no filter, the two bulk runs get the receive or send
 * filter, and an account item gets an account filter built from the key in its data. prepare
 * rebuilds the account part before each show: it makes items on demand below the hidden template
 * and hides any left over from a longer account list.
 */
#include "ui/menus/send_receive_menu.h"

#include <utility>
#include <vector>

#include "core/accounts/accounts.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {

namespace {

using sendreceive::RequestMode;

const QString kAccountItem = QStringLiteral("mnuAccount");
constexpr std::size_t kTagKeyStart = 4;  // after "GET " or "PUT "

bool IsReceiveOrder(const sendreceive::Order& order) {
    // rfind starting at 0 can only match at position 0, so this is a prefix test: "GET x" is a
    // receive order, while "PUT x" and any tag shorter than three characters are not.
    return order.tag.rfind("GET", 0) == 0;
}

}  // namespace

KeepOrder ReceiveOrdersOnly() {
    return IsReceiveOrder;
}

KeepOrder SendOrdersOnly() {
    return [](const sendreceive::Order& order) { return !IsReceiveOrder(order); };
}

KeepOrder AccountOrdersOnly(const std::string& accountKey) {
    return [accountKey](const sendreceive::Order& order) {
        // compare takes at most accountKey.size() characters from offset 4, so the key "k1"
        // matches the tag "GET k1"; a tag of fewer than four characters is rejected by the size
        // check first.
        return order.tag.size() >= kTagKeyStart &&
               order.tag.compare(kTagKeyStart, accountKey.size(), accountKey) == 0;
    };
}

SendReceiveMenu::SendReceiveMenu(SendReceiveMenuCommands commands, QWidget* parent)
    : ThemedMenu(QStringLiteral("mnuSndRcv"), QStringLiteral("Send&&Receive"), parent),
      commands_(std::move(commands)) {
    connect(addItem(QStringLiteral("mnuSndRcvAll"), QStringLiteral("&Send && Receive")),
            &QAction::triggered, this,
            [this] { commands_.startRun(RequestMode::SendAndReceive, {}); });
    connect(addItem(QStringLiteral("mnuReceiveAll"), QStringLiteral("&Receive all")),
            &QAction::triggered, this,
            [this] { commands_.startRun(RequestMode::All, ReceiveOrdersOnly()); });
    connect(addItem(QStringLiteral("mnuSendAll"), QStringLiteral("Se&nd all")), &QAction::triggered,
            this, [this] { commands_.startRun(RequestMode::All, SendOrdersOnly()); });
    addNamedSeparator(QStringLiteral("mnuTrenn"));
    addIndexedItem(kAccountItem, 0, QStringLiteral("&Account 0"))->setVisible(false);
    addNamedSeparator(QStringLiteral("mnuTrenn11"));
    QAction* ask = addItem(QStringLiteral("mnuMaxRecIs1"),
                           QStringLiteral("Ask whether to download every single message"));
    ask->setCheckable(true);
    connect(ask, &QAction::toggled, this, [this](bool on) { commands_.askEveryMessage(on); });
}

QAction* SendReceiveMenu::defaultItem() const {
    return item(QStringLiteral("mnuSndRcvAll"));
}

void SendReceiveMenu::prepare(bool askEveryMessage) {
    const std::vector<std::string> keys = AccountKeys();
    const int count = static_cast<int>(keys.size());
    // Keys count from 0 but item 0 is the hidden template, so key i goes to item i + 1, which is
    // made if it does not exist yet.
    for (int i = 0; i < count; ++i) {
        QAction* account = accountItem(i + 1);
        account->setText(QStringLiteral("&") +
                         FromUtf8(ReadAccount(keys[i], AccountReader::Run).name));
        account->setData(FromUtf8(keys[i]));
        account->setVisible(true);
    }
    // Items left from a longer account list are hidden, not deleted: with items 0 to 2 made and
    // one account left, only item 2 is hidden.
    for (int i = count + 1; i < accountItems_; ++i) indexedItem(kAccountItem, i)->setVisible(false);
    QAction* ask = item(QStringLiteral("mnuMaxRecIs1"));
    // setChecked would emit toggled and so call askEveryMessage with the value just read from the
    // setting; the blocker keeps this sync from counting as a user choice.
    const QSignalBlocker quiet(ask);
    ask->setChecked(askEveryMessage);
}

// The account item of that index, made (below the last one) when it does not exist yet.
QAction* SendReceiveMenu::accountItem(int index) {
    // New items go in just before the mnuTrenn11 separator, so they line up in creation order
    // above it. accountItems_ becomes index + 1, which relies on prepare asking for indexes in
    // rising order.
    if (QAction* existing = indexedItem(kAccountItem, index)) return existing;
    auto* account = new QAction(this);
    account->setObjectName(IndexedItemName(kAccountItem, index));
    insertAction(item(QStringLiteral("mnuTrenn11")), account);
    connect(account, &QAction::triggered, this, [this, account] { accountClick(account); });
    accountItems_ = index + 1;
    return account;
}

void SendReceiveMenu::accountClick(QAction* item) {
    commands_.startRun(RequestMode::All, AccountOrdersOnly(ToUtf8(item->data().toString())));
}

}  // namespace orv::ui
