/*
 * Builds a fixed-size modal window from an ErrorReport, with six framed sections stacked top to
 * bottom. They hold hints, the error's number, module, procedure and step, program information,
 * Save and e-Mail buttons for the log, the call trace, and the choice buttons. Each choice button
 * stores its index as an ErrorChoice and accepts. Because reject does nothing, Escape and the
 * title bar cannot close the window. ask centres the window on the primary screen, beeps and runs
 * it. ShowErrorInTurn lets only one such window be open at a time, waiting in the event loop while
 * an earlier one is still visible.
 */
#include "ui/dialogs/error_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "core/error_convention.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {

namespace {

const char* const kHints =
    "An non-expected error occured; please forward it by mail to Kelbrun so it can be fixed in "
    "the next version of this program. If you encountered the problem receiving or opening mail, "
    "please attach the mail source of the concerned message(s). Thank you.";

QLabel* RedCaption(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: #FF0000;"));
    return label;
}

}  // namespace

ErrorWindow::ErrorWindow(const ErrorReport& report, QWidget* parent)
    : QDialog(parent), report_(report) {
    setObjectName(QStringLiteral("ErrPtnr"));
    setWindowTitle(QStringLiteral("An unexpected error occured"));
    // A tool window: no entry in the task bar, as it belongs to the window that failed.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the window take its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A braced list is evaluated left to right, so the frames are built and stacked in the order
    // shown. Building logFrame and callStackFrame also fills the button and list members.
    for (QGroupBox* box : {hintsFrame(), descriptionFrame(), aboutFrame(), logFrame(),
                           callStackFrame(), choiceFrame()})
        layout->addWidget(box);
}

QGroupBox* ErrorWindow::frame(const QString& caption) {
    auto* box = new QGroupBox(caption);
    QFont font = box->font();
    font.setBold(true);
    // Child widgets inherit this bold caption font, which is why each child below sets the
    // window's own font back with setFont(font()).
    font.setPointSizeF(8.25);
    box->setFont(font);
    return box;
}

QGroupBox* ErrorWindow::hintsFrame() {
    QGroupBox* box = frame(QStringLiteral("Hints for you:"));
    auto* text = new QLabel(QString::fromLatin1(kHints));
    text->setWordWrap(true);
    text->setFont(font());
    text->setMinimumWidth(420);
    (new QVBoxLayout(box))->addWidget(text);
    return box;
}

QGroupBox* ErrorWindow::descriptionFrame() {
    QGroupBox* box = frame(QStringLiteral("Description:"));
    auto* grid = new QGridLayout(box);
    auto* sign = new QLabel(QStringLiteral(" ! "));
    sign->setFont(QFont(QStringLiteral("Arial"), 36, QFont::Bold));
    sign->setStyleSheet(QStringLiteral("color: #FF0000;"));
    // The sign spans all four rows in column 0. Captions go in column 1, and values go in column
    // 2, which is stretched to take the spare width.
    grid->addWidget(sign, 0, 0, 4, 1);
    // Row 0 joins the number and the description, so number 5 with description "x" shows as "5
    // (x)". Rows 1 to 3 show module, procedure and step.
    const QString values[] = {QString::number(report_.number) + QStringLiteral(" (") +
                                  FromUtf8(report_.description) + ")",
                              FromUtf8(report_.module), FromUtf8(report_.procedure),
                              QString::number(report_.step)};
    const char* captions[] = {"Error Number:", "Modul:", "Procedure:", "Line:"};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(RedCaption(QString::fromLatin1(captions[row])), row, 1);
        auto* value = new QLabel(values[row]);
        value->setFont(font());
        // Values can be selected with the mouse so they can be copied.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setObjectName(QStringLiteral("value%1").arg(row));
        grid->addWidget(value, row, 2);
    }
    grid->setColumnStretch(2, 1);
    return box;
}

QGroupBox* ErrorWindow::aboutFrame() {
    QGroupBox* box = frame(QStringLiteral("About the program:"));
    auto* line = new QLabel(FromUtf8(report_.progInfo));
    line->setObjectName(QStringLiteral("lblProgInfo"));
    line->setAlignment(Qt::AlignCenter);
    line->setFont(font());
    (new QVBoxLayout(box))->addWidget(line);
    return box;
}

QGroupBox* ErrorWindow::logFrame() {
    QGroupBox* box = frame(QStringLiteral("Error log:"));
    auto* row = new QHBoxLayout(box);
    saveButton_ = new QPushButton(QStringLiteral("Save"));
    mailButton_ = new QPushButton(QStringLiteral("e-Mail"));
    for (QPushButton* button : {saveButton_, mailButton_}) {
        button->setFont(font());
        // With autoDefault off, a focused button does not become the default, so Enter does not
        // press it.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    connect(saveButton_, &QPushButton::clicked, this, &ErrorWindow::saveLog);
    connect(mailButton_, &QPushButton::clicked, this, &ErrorWindow::mailLog);
    return box;
}

QGroupBox* ErrorWindow::callStackFrame() {
    QGroupBox* box = frame(QStringLiteral("CallStack:"));
    lstCallStack_ = new QListWidget;
    lstCallStack_->setFont(font());
    // The list gets one row for each call trace entry, in the order CallTrace returns them.
    for (const std::string& entry : CallTrace()) lstCallStack_->addItem(FromUtf8(entry));
    lstCallStack_->setMinimumHeight(120);
    (new QVBoxLayout(box))->addWidget(lstCallStack_);
    return box;
}

QGroupBox* ErrorWindow::choiceFrame() {
    QGroupBox* box = frame(QStringLiteral("How to proceed?"));
    auto* row = new QHBoxLayout(box);
    const char* captions[] = {"Retry", "Ignore error", "Exit procedure", "End Program"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]));
        button->setFont(font());
        button->setAutoDefault(false);
        choiceButtons_[i] = button;
        row->addWidget(button);
        // Button i stores ErrorChoice value i, so the captions must follow the enum's order.
        // choiceButton relies on the same mapping.
        connect(button, &QPushButton::clicked, this, [this, i] {
            choice_ = static_cast<ErrorChoice>(i);
            accept();
        });
    }
    // Ending the program from here would skip the orderly shutdown; it is not offered.
    choiceButtons_[3]->hide();
    return box;
}

QPushButton* ErrorWindow::choiceButton(ErrorChoice choice) const {
    return choiceButtons_[static_cast<int>(choice)];
}

ErrorChoice ErrorWindow::ask() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // adjustSize runs first so that rect() has the final size before the window is centred in the
    // available area.
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QApplication::beep();
    exec();
    // If exec ends without a choice button, choice_ keeps its ExitProcedure default.
    return choice_;
}

ErrorChoice ShowErrorInTurn(const ErrorReport& report) {
    // A QPointer becomes null when the window it watches is destroyed, so once an earlier call has
    // returned, the wait below ends at once.
    static QPointer<ErrorWindow> shown;
    // This loop runs only when the function is entered again while an earlier window is still
    // open. Processing events keeps that window answerable, and the new window waits until it
    // closes.
    while (shown && shown->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The window is a parentless local. It is destroyed on return, which resets shown to null.
    ErrorWindow window(report);
    shown = &window;
    return window.ask();
}

void ErrorWindow::saveLog() {
    SaveErrorLog(report_.logText);
}

void ErrorWindow::mailLog() {
    // The user sees a notice, gets the log text on the clipboard, and then the mail client opens
    // addressed to the support address.
    desktop().SystemNotice(ErrorMailNotice());
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(FromUtf8(report_.logText));
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + FromUtf8(SupportAddress())));
}

}  // namespace orv::ui
