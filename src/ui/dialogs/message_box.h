// The themed message box: a title, a word-wrapped prompt, the logo, a column of freely
// captioned bar buttons and at most one extra control (input line, password line, check box
// or one of three drop-down lists). Its answer is the pressed button's number, ";" and the
// extra control's value. Every button is reachable by keys: Enter presses the focused button
// (button 1 from the panel and the extra control), Escape the button that cancels or declines
// (the last one when none does), Tab and the arrow keys move between the buttons, and each
// button answers its underlined letter (with Alt while a text field has the focus).
#pragma once

#include <QList>
#include <QString>
#include <string>

#include "core/desktop.h"
#include "ui/theme/column_frame.h"
#include "ui/theme/themed_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orv::ui {

class BarButton;
class ProgramLogo;

class MessageBox : public ThemedDialog {
    Q_OBJECT

  public:
    MessageBox(const QString& prompt, const QString& buttons, const QString& title,
               ExtraControl extra = ExtraControl::None, const QString& extraText = {},
               QWidget* parent = nullptr);

    // "n;value": the pressed button (0 while none was pressed) and the extra control's value.
    QString answer() const;
    int pressedButton() const { return pressed_; }

    // The button column, first button first.
    const QList<BarButton*>& buttons() const { return buttons_; }
    QString shownTitle() const;
    QString shownPrompt() const;
    // The shown extra control of each kind, or nullptr.
    QLineEdit* inputLine() const;
    QCheckBox* checkBox() const;
    QComboBox* comboBox() const;

    // Acts as a click on button `number` (1-based).
    void pressButton(int number);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildFrame();
    void buildButtons(const QString& captions);
    void buildExtraControl(const QString& extraText);
    void fitTitle(const QString& title);
    void layoutPanel();
    QWidget* extraWidget() const;
    QString extraValue() const;
    bool handleKey(const QKeyEvent* event);
    int focusedButton() const;
    int escapeButton() const;
    int accessKeyButton(const QKeyEvent* event) const;
    void moveButtonFocus(int step);
    void assignAccessKeys();
    void setFirstFocus();

    ExtraControl extra_;
    int pressed_ = 0;
    int width_;
    int titleWidening_ = 0;

    ColumnFrame frame_;
    QLabel* lblPrompt_;
    ProgramLogo* logo_;
    QList<BarButton*> buttons_;
    QLineEdit* txtText_;
    QCheckBox* chkCheckbox_;
    QComboBox* cmbCombo_[3];
};

// Shows the box modally, centred on the work area, and returns its answer. Texts are UTF-8.
std::string ShowOrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText);

}  // namespace orv::ui
