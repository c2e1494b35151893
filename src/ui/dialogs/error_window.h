// The error window: what failed, the call trace, the error log to save or mail, and the
// choice how the failing procedure goes on.
#pragma once

#include <QDialog>

#include "core/desktop.h"

class QGroupBox;
class QListWidget;
class QPushButton;

namespace orv::ui {

class ErrorWindow : public QDialog {
    Q_OBJECT

  public:
    explicit ErrorWindow(const ErrorReport& report, QWidget* parent = nullptr);

    // Beeps, shows the window modally and returns the button pressed.
    ErrorChoice ask();

    QListWidget* callStackList() const { return lstCallStack_; }
    QPushButton* choiceButton(ErrorChoice choice) const;
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* mailButton() const { return mailButton_; }

  protected:
    // The window has no close box and Escape does not dismiss it: a choice must be made.
    void reject() override {}

  private:
    QGroupBox* hintsFrame();
    QGroupBox* descriptionFrame();
    QGroupBox* aboutFrame();
    QGroupBox* logFrame();
    QGroupBox* callStackFrame();
    QGroupBox* choiceFrame();
    QGroupBox* frame(const QString& caption);
    void saveLog();
    void mailLog();

    ErrorReport report_;
    ErrorChoice choice_ = ErrorChoice::ExitProcedure;
    QListWidget* lstCallStack_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* mailButton_ = nullptr;
    QPushButton* choiceButtons_[4] = {};
};

// Shows the error window for the report and returns the choice, one window at a time: an
// error raised while a window is open (by a timer or another window's event running under it)
// waits until the shown one has been answered.
ErrorChoice ShowErrorInTurn(const ErrorReport& report);

}  // namespace orv::ui
