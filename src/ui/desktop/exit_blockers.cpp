/*
 * Marks windows with dynamic Qt properties and looks, among the top-level windows, for the first
 * one whose mark blocks exit now.
 */
#include "ui/desktop/exit_blockers.h"

#include <QApplication>
#include <QWidget>

namespace orv::ui {
namespace {

const char* const kBlocksExit = "orvBlocksExit";
const char* const kBlocksExitWhileHidden = "orvBlocksExitWhileHidden";

}  // namespace

void MarkAsBlockingExit(QWidget* window, bool whileHidden) {
    window->setProperty(kBlocksExit, true);
    window->setProperty(kBlocksExitWhileHidden, whileHidden);
}

QWidget* WindowBlockingExit() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // An unmarked window has no such property; the invalid value reads as false.
        if (!window->property(kBlocksExit).toBool()) continue;
        // A hidden marked window blocks only when it was marked whileHidden.
        if (window->isVisible() || window->property(kBlocksExitWhileHidden).toBool()) return window;
    }
    return nullptr;
}

}  // namespace orv::ui
