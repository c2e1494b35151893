/*
 * Types text into a box one character at a time: the box is cleared and made read-only, each
 * longer prefix is set and painted, and a nested event loop waits between characters. A QPointer
 * notices when the box is deleted during a wait.
 */
#include "ui/desktop/typing_effect.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace orv::ui {
namespace {

void SetBoxText(QWidget* box, const QString& text) {
    // A widget of none of these kinds is left as it is.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        rich->setPlainText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(text);
    } else if (auto* label = qobject_cast<QLabel*>(box)) {
        label->setText(text);
    }
}

// Returns the lock the box had before.
bool SetBoxLocked(QWidget* box, bool locked) {
    // A QLabel has no read-only state: it reports false and is not changed.
    bool was = false;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        was = line->isReadOnly();
        line->setReadOnly(locked);
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        was = rich->isReadOnly();
        rich->setReadOnly(locked);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        was = plain->isReadOnly();
        plain->setReadOnly(locked);
    }
    return was;
}

void Wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

void EnterText(QWidget* box, const QString& text, int speed) {
    QPointer<QWidget> alive(box);
    if (!alive) return;
    SetBoxText(box, {});
    const bool wasLocked = SetBoxLocked(box, true);
    QString typed;
    for (const QChar c : text) {
        typed += c;
        SetBoxText(box, typed);
        // repaint draws at once rather than at the next event pass, so each character shows before
        // the wait.
        box->repaint();
        // The local event loop runs window events, which can close and delete the box.
        Wait(speed);
        // With the box gone, neither its text nor its old lock may be touched again.
        if (!alive) return;
    }
    SetBoxLocked(box, wasLocked);
}

}  // namespace orv::ui
