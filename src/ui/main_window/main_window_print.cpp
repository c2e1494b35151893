// Printing the shown message. A plain message is copied into a hidden rich text box with its
// header lines bold, quotes in their own colour and links coloured, and printed from there;
// an HTML message is printed by the HTML view, once its page has loaded, on the printer the
// print dialog chooses.
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "display/link_marks.h"
#include "ui/desktop/qt_text.h"
#include "ui/main_window/main_window.h"
#include "ui/message_view/html_message_view.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/rich_text_box.h"

namespace orv::ui {
namespace {

int Twips(const setting::NumberSetting& margin) {
    return static_cast<int>(ReadSetting(margin));
}

// The lines of the message text: each ends at CR, an LF right after it is skipped.
std::vector<std::string> PrintLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\r', start)) != std::string::npos;) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1 + (text.compare(end + 1, 1, "\n") == 0 ? 1 : 0);
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

void MainWindow::printClick() {
    if (!msgFrameOpen_ || display_.currSource.empty()) return ProgSound(sound::kRefused);
    ProgSound(sound::kWorkStarts);
    if (display_.htmlShown) return printHtmlMessage();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPrinter printer(QPrinter::HighResolution);
    fillPrintText()->print(printer, display_.currMail.Subject);
    ProgSound(sound::kWorkDone);
    QGuiApplication::restoreOverrideCursor();
}

void MainWindow::printHtmlMessage() {
    HtmlMessageView* view = messageFrame_->htmlView();
    if (view == nullptr) return ProgSound(sound::kRefused);
    QWebEngineView* browser = view->browser();
    // A page still loading would print half drawn: the print waits for its end.
    if (htmlLoading_ || browser->page()->isLoading()) {
        printWaiting_ = true;
        return;
    }
    // The view renders the page for the printer in the background; the printer lives until
    // it says it is done.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(FromUtf8(display_.currMail.Subject));
    const bool chosen = choosePrinter ? choosePrinter(*printer)
                                      : QPrintDialog(printer, this).exec() == QDialog::Accepted;
    if (!chosen) {
        delete printer;
        return;
    }
    connect(
        browser, &QWebEngineView::printFinished, this,
        [printer](bool) {
            delete printer;
            ProgSound(sound::kWorkDone);
        },
        Qt::SingleShotConnection);
    browser->print(printer);
}

RichTextBox* MainWindow::fillPrintText() {
    if (!printText_) {
        printText_ = new RichTextBox(this);
        printText_->hide();
    }
    const std::string font = ReadSetting(setting::kMsgFont);
    const double size = ReadSetting(setting::kMsgFontSize);
    printText_->setupBox(font, size, 0, 0xFFFFFF, true);
    printText_->clear();
    printText_->setPrintMargins(Twips(setting::kPrintMarginLeft), Twips(setting::kPrintMarginTop),
                                Twips(setting::kPrintMarginRight),
                                Twips(setting::kPrintMarginBottom));
    const std::uint32_t quoteColor = ReadSetting(setting::kPrintMsgQuoteColor);
    const std::uint32_t linkColor = ReadSetting(setting::kPrintMsgLinkColor);
    const bool quoteItalic = ReadSetting(setting::kPrintMsgQuoteItalic);
    TextLook look;
    look.fontFace = font;
    look.fontSize = size;
    look.bold = ReadSetting(setting::kPrintMsgHeaderBold);
    bool inHeader = true;
    bool quoting = false;
    for (const std::string& line : PrintLines(printSource())) {
        if (line.empty()) {
            look.bold = false;
            inHeader = false;
            quoting = false;
        } else if (!inHeader && line[0] == '>') {
            quoting = true;
        }
        TextLook lineLook = look;
        lineLook.italic = quoting && quoteItalic;
        lineLook.color = quoting ? quoteColor : 0;
        appendWithLinks(*printText_, "\r\n" + line, lineLook, linkColor);
    }
    return printText_;
}

std::string MainWindow::printSource() const {
    return messageFrame_->textBox()->text();
}

void MainWindow::appendWithLinks(RichTextBox& box, const std::string& text, const TextLook& look,
                                 std::uint32_t linkColor) {
    std::size_t at = 0;
    for (const LinkMark& mark : FindLinkMarks(text)) {
        box.append(text.substr(at, mark.start - at), look);
        TextLook link = look;
        link.color = linkColor;
        link.underline = true;
        box.append(text.substr(mark.start, mark.length), link);
        at = mark.start + mark.length;
    }
    box.append(text.substr(at), look);
}

}  // namespace orv::ui
