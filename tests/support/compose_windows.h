// The compose windows a window test opens: finding them among the top-level windows and
// closing them all between cases, and NewMessage's arguments as the callers pass them. For
// the interface's tests only; the libraries' tests never include it.
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <string>
#include <vector>

#include "ui/compose/compose_window.h"

namespace orv::test {

// Every compose window, visible or not.
inline std::vector<ui::ComposeWindow*> ComposeWindows() {
    std::vector<ui::ComposeWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ui::ComposeWindow*>(widget)) windows.push_back(window);
    return windows;
}

// The first compose window shown, or nullptr.
inline ui::ComposeWindow* OpenComposeWindow() {
    for (ui::ComposeWindow* window : ComposeWindows())
        if (window->isVisible()) return window;
    return nullptr;
}

// Deletes every compose window; one that takes another with it is not deleted twice.
inline void CloseComposeWindows() {
    QList<QPointer<ui::ComposeWindow>> windows;
    for (ui::ComposeWindow* window : ComposeWindows()) windows.append(window);
    for (const QPointer<ui::ComposeWindow>& window : windows) delete window.data();
}

inline ui::NewMessageArgs ComposeArgs(const std::string& subject, const std::string& recipient,
                                      const std::string& from = "", const std::string& body = "") {
    ui::NewMessageArgs args;
    args.subject = subject;
    args.recipient = recipient;
    args.from = from;
    args.body = body;
    return args;
}

}  // namespace orv::test
