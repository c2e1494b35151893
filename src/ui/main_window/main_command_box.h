// The main window's hidden command box txtReceive: other windows and the libraries set its
// text to a command word; the window runs the command and the box is emptied again.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

#include "core/secrets/password_protection.h"

namespace orv::ui {

class MainCommandBox : public QLineEdit, public CommandBox {
    Q_OBJECT

  public:
    using Runner = std::function<void(const std::string&)>;
    MainCommandBox(Runner runner, QWidget* parent);
    ~MainCommandBox() override;

    // CommandBox: sets the box's text, which runs the command.
    void SendCommand(const std::string& word) override;

  private:
    void textSet(const QString& text);

    Runner runner_;
};

}  // namespace orv::ui
