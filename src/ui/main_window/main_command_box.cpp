/*
 * A hidden line edit that runs each text set on it through the runner, then empties itself for the
 * next command.
 */
#include "ui/main_window/main_command_box.h"

#include "ui/desktop/qt_text.h"

namespace orv::ui {

MainCommandBox::MainCommandBox(Runner runner, QWidget* parent)
    : QLineEdit(parent), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("txtReceive"));
    hide();
    connect(this, &QLineEdit::textChanged, this, &MainCommandBox::textSet);
    orv::MainCommandBox().attach(this);
}

MainCommandBox::~MainCommandBox() {
    orv::MainCommandBox().detach(this);
}

void MainCommandBox::SendCommand(const std::string& word) {
    setText(FromUtf8(word));
}

void MainCommandBox::textSet(const QString& text) {
    // clear() below fires textChanged again with empty text; this return stops that second call.
    if (text.isEmpty()) return;
    const std::string command = ToUtf8(text);
    clear();
    runner_(command);
}

}  // namespace orv::ui
