#include "ui/menus/message_menu.h"

namespace orv::ui {
namespace {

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
    const auto add = [this](const ItemWord& entry) {
        if (entry.name == nullptr) {
            addNamedSeparator(QLatin1String(entry.caption));
            return;
        }
        QAction* action = addItem(QLatin1String(entry.name), QString::fromUtf8(entry.caption));
        if (entry.word == nullptr) return;
        const std::string word = entry.word;
        connect(action, &QAction::triggered, this, [this, word] { emit commandWordChosen(word); });
    };
    for (const ItemWord& entry : kItems) add(entry);
    addIndexedItem(QStringLiteral("mnuMsgCopyMove"), 0, QStringLiteral("&Copy to..."));
    addIndexedItem(QStringLiteral("mnuMsgCopyMove"), 1, QStringLiteral("M&ove to..."));
    for (const ItemWord& entry : kLaterItems) add(entry);
    item(QStringLiteral("mnuMsgEdit"))->setVisible(false);
    item(QStringLiteral("mnuMsgEditHeader"))->setVisible(false);
}

QAction* MessageMenu::prepare(const MessageMenuState& state) {
    QString open = QStringLiteral("&Open");
    if (state.frameOpen)
        open =
            state.frameMaximized ? QStringLiteral("&Minimize Message") : QStringLiteral("&Expand");
    item(QStringLiteral("mnuMsgOpen"))->setText(open);
    item(QStringLiteral("mnuMsgEdit"))->setVisible(state.editable);
    item(QStringLiteral("mnuMsgEditHeader"))->setVisible(state.editable);
    item(QStringLiteral("mnuMsgMarkRead"))
        ->setText(state.read ? QStringLiteral("&Mark unread") : QStringLiteral("&Mark read"));
    return item(state.editable ? QStringLiteral("mnuMsgEdit") : QStringLiteral("mnuMsgOpen"));
}

}  // namespace orv::ui
