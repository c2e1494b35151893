/*
 * Builds the message context menu from two tables placed around a Copy/Move pair. An item with a
 * command word emits commandWordChosen with that word when triggered. Window keys are shown beside
 * some items, and prepare adjusts captions, visibility and the mark key to the message under the
 * pointer before each showing.
 */
#include "ui/menus/message_menu.h"

#include <utility>

#include "ui/menus/command_keys.h"

namespace orv::ui {
namespace {

// One menu entry: its object name, its caption and the command word it emits.
struct ItemWord {
    const char* name;
    const char* caption;
    const char* word;  // nullptr: the window connects the item itself
};

// The items in menu order; a nullptr name is a separator named by the caption.
constexpr ItemWord kItems[] = {
    {"mnuMsgEdit", "&Edit", "MsgEdit"},
    {"mnuMsgOpen", "&Open", "MsgOpen"},
    {"mnuMsgEditHeader", "Edit &headers...", nullptr},
    {"mnuMsgPrint", "&Print", "MsgPrint"},
    {"mnuMsgShowSource", "Show &source", "ShowSource"},
    {nullptr, "mnuTrenn8", nullptr},
    {"mnuMsgReply", "&Reply to author", "MsgReply"},
    {"mnuMsgReplyAll", "Reply to a&ll", "MsgReplyAll"},
    {"mnuMsgForward", "&Forward quoted", "MsgForward"},
    {"mnuMsgForwardWOQuotes", "Forward &w/o quote", "MsgForwardWOQuote"},
    {nullptr, "mnuTrenn9", nullptr},
    {"mnuMsgMarkRead", "&Mark read", "MsgMark"},
    {nullptr, "mnuTrenn10", nullptr},
};

// The entries that follow the Copy to and Move to pair.
constexpr ItemWord kLaterItems[] = {
    {"mnuMsgSave", "Save &as...", nullptr},
    {"mnuMsgDelete", "&Delete", "MsgDelete"},
    {nullptr, "mnuTrenn1", nullptr},
    {"mnuMsgAddToAB", "&Add author to address book", "MsgAddAuthorToAB"},
    {nullptr, "mnuTrenn12", nullptr},
    {"mnuMsgProperties", "Pr&operties", "MsgProps"},
};

}  // namespace

MessageMenu::MessageMenu(QWidget* parent)
    : ThemedMenu(QStringLiteral("mnuMsg"), QStringLiteral("Message"), parent) {
    // A separator entry takes its object name from the caption field.
    const auto add = [this](const ItemWord& entry) {
        if (entry.name == nullptr) {
            addNamedSeparator(QLatin1String(entry.caption));
            return;
        }
        QAction* action = addItem(QLatin1String(entry.name), QString::fromUtf8(entry.caption));
        if (entry.word == nullptr) return;
        const std::string word = entry.word;
        // The lambda keeps its own std::string copy of the word and emits it on every trigger.
        connect(action, &QAction::triggered, this, [this, word] { emit commandWordChosen(word); });
    };
    for (const ItemWord& entry : kItems) add(entry);
    // Both actions share the name mnuMsgCopyMove and are told apart by index: 0 copies, 1 moves.
    addIndexedItem(QStringLiteral("mnuMsgCopyMove"), 0, QStringLiteral("&Copy to..."));
    addIndexedItem(QStringLiteral("mnuMsgCopyMove"), 1, QStringLiteral("M&ove to..."));
    for (const ItemWord& entry : kLaterItems) add(entry);
    // Edit and Edit headers start hidden; prepare shows them only for editable messages.
    item(QStringLiteral("mnuMsgEdit"))->setVisible(false);
    item(QStringLiteral("mnuMsgEditHeader"))->setVisible(false);
    showKeys();
}

// The main window's keys for these commands, shown beside the items.
void MessageMenu::showKeys() {
    const std::pair<const char*, const QKeySequence&> keys[] = {
        {"mnuMsgPrint", command_keys::kPrint},
        {"mnuMsgReply", command_keys::kReply},
        {"mnuMsgReplyAll", command_keys::kReplyAll},
        {"mnuMsgForward", command_keys::kForward},
    };
    for (const auto& [name, sequence] : keys) {
        QAction* action = item(QLatin1String(name));
        action->setShortcut(sequence);
        // With WidgetShortcut the key fires only while the widget holding the action has focus, so
        // the menu mostly just shows it beside the item.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    // The Mark item's key changes in prepare, so only its context is set here.
    item(QStringLiteral("mnuMsgMarkRead"))->setShortcutContext(Qt::WidgetShortcut);
}

QAction* MessageMenu::prepare(const MessageMenuState& state) {
    QString open = QStringLiteral("&Open");
    // Without an open frame the caption is Open; an open frame reads Minimize Message when
    // maximized and Expand otherwise.
    if (state.frameOpen)
        open =
            state.frameMaximized ? QStringLiteral("&Minimize Message") : QStringLiteral("&Expand");
    item(QStringLiteral("mnuMsgOpen"))->setText(open);
    item(QStringLiteral("mnuMsgEdit"))->setVisible(state.editable);
    item(QStringLiteral("mnuMsgEditHeader"))->setVisible(state.editable);
    QAction* mark = item(QStringLiteral("mnuMsgMarkRead"));
    mark->setText(state.read ? QStringLiteral("&Mark unread") : QStringLiteral("&Mark read"));
    // Ctrl+U is shown only when the item marks a message unread; marking read shows no key.
    mark->setShortcut(state.read ? command_keys::kMarkUnread : QKeySequence());
    // Returns Edit for editable messages and Open otherwise, so the caller gets the item that
    // matches the message.
    return item(state.editable ? QStringLiteral("mnuMsgEdit") : QStringLiteral("mnuMsgOpen"));
}

}  // namespace orv::ui
