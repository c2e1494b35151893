// Message files opened from disk (command line, hand-over, the desktop's "open with"): shown
// in the opened-file mode of the main window, opened for editing when unsent, or taken as
// the text of a new message when they are no message. Also the source view of the shown
// message and the editing of an unsent one.
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/files/temp_files.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "core/settings/setting_catalogue.h"
#include "core/sound_ids.h"
#include "display/html_encode.h"
#include "display/html_to_text.h"
#include "message/mail_headers.h"
#include "message/signature.h"
#include "ui/compose/compose_window.h"
#include "ui/desktop/qt_text.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

namespace orv::ui {
namespace {

constexpr double kEditExitSpeed = 12;
constexpr std::uint32_t kSourceColor = 0xFF989F;  // lilac #9F98FF as 0x00BBGGRR

// Files written on this system often end lines with a bare LF, which is taken as CR LF like
// every stored message has.
std::string SourceOfFile(const QByteArray& bytes) {
    std::string source;
    source.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) source += '\r';
        source += bytes[i];
    }
    return source;
}

// Removes the first occurrence of part; false when there is none.
bool EraseFirst(std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) return false;
    text.erase(at, part.size());
    return true;
}

std::string WithoutEmptyEndLines(std::string text) {
    while (text.rfind("\r\n", 0) == 0) text.erase(0, 2);
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    return text;
}

// The stationery tag of an HTML text: a temporary file in the data folder holding it (the
// shutdown removes it), a character of code 0, and no text to add. "" when no file could be
// written.
std::string HtmlStationeryFile(const std::string& html) {
    const std::string path = TempFileName("OV", "htm");
    QFile file(FromPath(path));
    if (path.empty() || !file.open(QIODevice::WriteOnly)) return "";
    const QByteArray bytes = QByteArray::fromStdString(html);
    if (file.write(bytes) != bytes.size()) return "";
    return path + '\0';
}

// The buttons that act on the folders and the list, hidden while a message file is shown.
void SetFolderButtonsVisible(MainWindowTopBar& topBar, MessageFrame& frame, bool visible) {
    for (auto which :
         {MainWindowTopBar::GetSend, MainWindowTopBar::Settings, MainWindowTopBar::NewMsg})
        topBar.button(which)->setVisible(visible);
    for (BarButton* button : {frame.expandButton(), frame.previousButton(), frame.nextButton()})
        button->setVisible(visible);
    topBar.button(MainWindowTopBar::Exit)
        ->setCaption(visible ? QStringLiteral("Exit") : QStringLiteral("Close"));
}

}  // namespace

void MainWindow::OpenMsgFile(const std::string& path) {
    QByteArray bytes;
    bool read = false;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            QFile file(FromPath(path));
            if (!file.open(QIODevice::ReadOnly)) throw ProgramError(53, "File not found");
            bytes = file.readAll();
            read = true;
        });
    });
    if (!read) return;
    if (bytes.contains('\0')) {
        OrvMsgBox("File cannot be opened: Seems to be a binary", "OK", "Cannot open file");
        return;
    }
    const std::string source = SourceOfFile(bytes);
    display_.currPlainText.clear();
    shownRange_.reset();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    displaySource(source, false);
    if (!Trim(GetMailHeader(source, "X-Unsent")).empty()) {
        EditMessage();
    } else if (messageFrame_->textBox()->text() != "Failure.") {
        enterOpenedFileMode();
    } else {
        openFileAsNewMessage(path, source);
    }
    raise();
    activateWindow();
}

void MainWindow::openFileAsNewMessage(const std::string& path, const std::string& text) {
    if ((EndsWithNoCase(path, "htm") || EndsWithNoCase(path, "html")) &&
        FindNoCase(text, "<html>") != std::string::npos) {
        ProgSound(sound::kClick);
        auto* window = new ComposeWindow;
        // The stationery tag: the page's path, then a zero and the (empty) body.
        if (!window->loadWindow(path + '\0')) return;
        window->fill({}, true);
        window->show();
        return;
    }
    NewMessageArgs args;
    args.body = text;
    if (ComposeWindow* window = composeWindowFor(args)) window->signatureBox()->setCurrentIndex(0);
}

void MainWindow::enterOpenedFileMode() {
    openedFile_ = true;
    aboutArea_->hide();
    SetFolderButtonsVisible(*topBar_, *messageFrame_, false);
    messageFrame_->textBox()->show();
    if (!msgFrameOpen_) {
        msgFrameOpen_ = true;
        animations_->MsgFrameIn();
    }
    if (!messageFrame_->isExpanded()) animations_->MsgFrameMax();
}

void MainWindow::leaveOpenedFileMode() {
    openedFile_ = false;
    SetFolderButtonsVisible(*topBar_, *messageFrame_, true);
    if (shownIndex().empty()) aboutArea_->show();
    closeMsgFrame();
}

void MainWindow::showSource() {
    if (!msgFrameOpen_ || display_.currSource.empty()) return;
    RichTextBox* box = messageFrame_->textBox();
    const QSignalBlocker quiet(box);
    box->clear();
    TextLook look;
    look.color = kSourceColor;
    box->append(display_.currSource, look);
    shownRange_.reset();
}

void MainWindow::EditMessage() {
    ProgSound(sound::kClick);
    animations_->GoOut(kEditExitSpeed);
    const int signature = takeSignatureOut();
    const MailMessage& mail = display_.currMail;
    NewMessageArgs args;
    args.subject = mail.Subject;
    args.recipient = mail.To;
    args.ccRecipient = mail.CC;
    args.bccRecipient = mail.BCC;
    if (display_.htmlShown) {
        // The HTML text goes over as the window's stationery, through a temporary file.
        args.stationery = HtmlStationeryFile(display_.currHTML);
    }
    if (args.stationery.empty()) args.body = WithoutEmptyEndLines(display_.currPlainText);
    ComposeWindow* window = composeWindowFor(args);
    if (window) {
        window->signatureBox()->setCurrentIndex(signature);
        carryAttachments(*window, true);
    }
    comeBackAfterCompose(window, true);
}

int MainWindow::takeSignatureOut() {
    const bool html = display_.htmlShown;
    for (int number = 0; number < setting::kSignatureCount; ++number) {
        const std::string sig = GetSignature(number);
        const bool htmlSig = IsHTMLSignature(sig);
        const std::string text = (htmlSig ? HTML2Text(sig) : sig) + "\r\n\r\n";
        const std::string form = htmlSig ? MakeHTMLSig(sig) : HTMLEncode(sig);
        if (sig.empty()) continue;
        if (!html && EraseFirst(display_.currPlainText, text)) return number + 1;
        if (html && !form.empty() && EraseFirst(display_.currHTML, "<p>" + form + "</p>")) {
            EraseFirst(display_.currPlainText, text);
            return number + 1;
        }
    }
    return 0;
}

}  // namespace orv::ui
