// The keys of the main window's and the compose window's commands, in one place: the windows
// that own them and the menus that show them beside their items read them from here. None
// collides with the folder tree's Ctrl+N, F2, Del and F5 or the text menu's keys.
#pragma once

#include <QKeySequence>

namespace orv::ui::command_keys {

inline const QKeySequence kNewMessage{Qt::CTRL | Qt::Key_M};
inline const QKeySequence kReply{Qt::CTRL | Qt::Key_R};
inline const QKeySequence kReplyAll{Qt::CTRL | Qt::SHIFT | Qt::Key_R};
inline const QKeySequence kForward{Qt::CTRL | Qt::Key_L};
inline const QKeySequence kGetSend{Qt::CTRL | Qt::Key_T};
inline const QKeySequence kSearch{Qt::CTRL | Qt::Key_F};
inline const QKeySequence kAddressBook{Qt::CTRL | Qt::SHIFT | Qt::Key_B};
inline const QKeySequence kPrint{Qt::CTRL | Qt::Key_P};
inline const QKeySequence kMarkUnread{Qt::CTRL | Qt::Key_U};
inline const QKeySequence kSend{Qt::CTRL | Qt::Key_Return};

}  // namespace orv::ui::command_keys
