// The error window as the desktop shows it: a tool window outside the task bar, and one at a
// time when a second error is raised while the first waits for its answer.
#include "ui/dialogs/error_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "support/scripted_desktop.h"

using orv::ErrorChoice;
using orv::ErrorReport;
using orv::ui::ErrorWindow;

namespace {

// Builds a report with the given number and procedure; the description is always "Test error",
// which the second window's label shows after the number.
ErrorReport Report(long number, const std::string& procedure) {
    ErrorReport report;
    report.number = number;
    report.description = "Test error";
    report.module = "error_window_test.cpp";
    report.procedure = procedure;
    return report;
}

// Counts top-level widgets that are ErrorWindows and visible, so a second window created but held
// back is not counted.
int VisibleErrorWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<ErrorWindow*>(widget) && widget->isVisible() ? 1 : 0;
    return count;
}

// Null when the active modal widget is missing or is not an ErrorWindow.
ErrorWindow* ShownErrorWindow() {
    return qobject_cast<ErrorWindow*>(QApplication::activeModalWidget());
}

}  // namespace

class ErrorWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // ShowErrorInTurn blocks until its window is answered, so every step after the first call runs
    // from timers fired inside the window's event loop.
    void aSecondErrorWaitsForTheFirstAnswer() {
        orv::test::ScriptedDesktop desktop;
        ErrorChoice second = ErrorChoice::EndProgram;
        // -1 marks a count that was never taken, so a timer that did not fire fails the comparison
        // with 1.
        int visibleWhileBothPending = -1;
        QString secondNumber;
        QTimer::singleShot(0, [&] {
            ErrorWindow* first = ShownErrorWindow();
            QVERIFY(first);
            QCOMPARE(first->windowType(), Qt::Tool);
            // Another window's timer fails while the first error is open.
            QTimer::singleShot(0, [&] { second = orv::ui::ShowErrorInTurn(Report(11, "Two")); });
            // `first` is captured by value because the outer lambda's local pointer goes out of
            // scope before this timer fires.
            QTimer::singleShot(100, [&, first] {
                visibleWhileBothPending = VisibleErrorWindows();
                // Armed before the first window is answered: 50 ms later the second window,
                // released by that answer, should be the active modal one.
                QTimer::singleShot(50, [&] {
                    ErrorWindow* next = ShownErrorWindow();
                    QVERIFY(next);
                    // The "value0" label shows the number followed by the description in brackets,
                    // here "11 (Test error)".
                    secondNumber = next->findChild<QLabel*>("value0")->text();
                    next->choiceButton(ErrorChoice::Ignore)->click();
                });
                first->choiceButton(ErrorChoice::Retry)->click();
            });
        });
        const ErrorChoice first = orv::ui::ShowErrorInTurn(Report(53, "One"));
        QCOMPARE(first, ErrorChoice::Retry);
        QCOMPARE(second, ErrorChoice::Ignore);
        // While both errors were pending only one error window was visible, the first one.
        QCOMPARE(visibleWhileBothPending, 1);
        QCOMPARE(secondNumber, QStringLiteral("11 (Test error)"));
    }
};

QTEST_MAIN(ErrorWindowTest)
#include "error_window_test.moc"
