// Switching a compose window between plain text and HTML: the question before the first
// switch, the starting document (a new one or a stationery page), and the way back to text.
#include <QFile>
#include <QLabel>
#include <QTextEdit>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/version.h"
#include "display/html_colors.h"
#include "display/html_encode.h"
#include "display/html_page.h"
#include "display/html_to_text.h"
#include "message/inline_pictures.h"
#include "message/stardate.h"
#include "ui/compose/background_sound.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

namespace orv::ui {

namespace {

constexpr int kNo = 2;

// What the HTML editor is, said before it is used the first time.
const char kHTMLWarningText[] =
    "The HTML editor writes your message as a web page: you can choose fonts, sizes and "
    "colours, add pictures and a background, and the message goes out with a plain text "
    "version for programs that do not show HTML. Do you want to write this message in HTML?";

// Builds the version as major, two-digit minor and three-digit revision: version 3, 5, 7 gives
// "3.05.007".
std::string ProgramVersion() {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%03d", kVersionMajor, kVersionMinor,
                  kVersionRevision);
    return text;
}

std::string ColorSetting(const setting::ColourSetting& entry) {
    return HTMLColor(ReadSetting(entry));
}

// A new document in the editor's standard colours, black on white, with the plain text so far.
std::string StandardColorsDocument(const std::string& text) {
    // Uses CRLF line ends and HTML-encodes the plain text into one DIV, followed by an empty DIV
    // holding a non-breaking space.
    return "<HTML>\r\n<HEAD>\r\n<META NAME=\"GENERATOR\" Content=\"ORVAN Mail " + ProgramVersion() +
           "\">\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<body bgcolor=#FFFFFF text=#000000>\r\n<DIV>" +
           HTMLEncode(text) + "</DIV>\r\n<DIV>&nbsp;</DIV>\r\n</BODY>\r\n</HTML>";
}

// The folder of a file path, with its trailing "/".
std::string FolderOf(const std::string& path) {
    // For example, "/a/b/page.htm" gives "/a/b/". A path without any "/" gives "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// The one button toggles the mode. Leaving HTML asks first; entering HTML with an empty tag goes
// through startingDocument to newDocument.
void ComposeWindow::htmlClick() {
    ProgSound(sound::kClick);
    if (htmlEditor_) {
        switchToPlain();
    } else {
        switchToHTML("");
    }
}

// The setting being set means the question was switched off, so the answer is yes. The box's check
// is stored only when the answer is Yes, so "No" with the box checked still asks again next time.
bool ComposeWindow::askHTMLWarning() {
    if (ReadSetting(setting::kHTMLWarning)) return true;
    const std::string answer = OrvMsgBox(kHTMLWarningText, "Yes;No", "Attention!",
                                         ExtraControl::CheckBox, "Don't show this message again");
    if (AnswerButton(answer) == kNo) return false;
    if (AnswerValue(answer) == "1") WriteSetting(setting::kHTMLWarning, true);
    return true;
}

bool ComposeWindow::switchToHTML(const std::string& stationeryTag) {
    // Returns false when the window is already in HTML or the user declines the question.
    // Otherwise the window is in HTML when this returns.
    if (htmlEditor_ || !askHTMLWarning()) return false;
    // The editor must exist before startingDocument runs, because stationeryDocument hands the
    // page's background sound to htmlEditor_.
    createHtmlEditor();
    std::string baseFolder;
    const std::string document = startingDocument(stationeryTag);
    // A stationery tag is "path", a character of code 0, then the body. For such a tag the
    // editor's base folder is the stationery file's folder, so its relative pictures resolve. Any
    // other tag leaves the base folder empty.
    const std::size_t zero = stationeryTag.find('\0');
    if (zero != std::string::npos) baseFolder = FolderOf(stationeryTag.substr(0, zero));
    htmlEditor_->control()->loadDocument(document, baseFolder);
    htmlEditor_->control()->setFocus();
    return true;
}

// Chooses among three cases. A tag containing code 0 gives a stationery page, the standard-colours
// tag gives the black-on-white page, and anything else gives newDocument.
std::string ComposeWindow::startingDocument(const std::string& stationeryTag) {
    const std::size_t zero = stationeryTag.find('\0');
    if (zero != std::string::npos)
        return stationeryDocument(stationeryTag.substr(0, zero), stationeryTag.substr(zero + 1));
    if (stationeryTag == kStandardColorsStationery) return StandardColorsDocument(txtMsg_->text());
    // For "HTML Hello" with an empty text box, "Hello" goes into the box first so that
    // newDocument, which reads the box, encodes it. Text already in the box wins over the tag's
    // body.
    if (stationeryTag.rfind("HTML ", 0) == 0 && txtMsg_->text().empty())
        txtMsg_->setText(stationeryTag.substr(5));
    return newDocument();
}

// A stationery page: its pictures made absolute, the stardate filled in, its background
// sound taken over (the sound tag leaves the page), and the body (as text) added as the last
// paragraph.
std::string ComposeWindow::stationeryDocument(const std::string& path, const std::string& body) {
    QFile file(FromPath(path));
    // A stationery file that cannot be opened falls back to the program's own new document,
    // keeping the background sound unset.
    if (!file.open(QIODevice::ReadOnly)) return newDocument();
    std::string html = file.readAll().toStdString();
    MakeFullPath(html, FolderOf(path));
    html = ReplaceChars(html, "<!--Stardate-->", CurrentStardate());
    htmlEditor_->setBackgroundSound(TakeBackgroundSound(html, {"<bgsound", "<embed"}));
    if (!body.empty()) {
        // The body goes in just before the first "</body>", matched case-insensitively. A page
        // without one keeps no body text.
        const std::size_t end = FindNoCase(html, "</body>");
        if (end != std::string::npos) html.insert(end, "<p>" + HTMLEncode(body) + "</p>");
    }
    return html;
}

// Starts a document on a black background in the configured text colour. Visited and unvisited
// links share one colour, and the font size setting is mapped through HTMLFontSize.
std::string ComposeWindow::newDocument() const {
    const std::string link = ColorSetting(setting::kMsgLinkColor);
    const std::string font = ReadSetting(setting::kMsgFont);
    return "<HTML>\r\n<HEAD>\r\n<META NAME=\"GENERATOR\" Content=\"ORVAN Mail " + ProgramVersion() +
           "\">\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<body bgcolor=#000000 text=" +
           ColorSetting(setting::kMsgColor) + " vlink=" + link + " link=" + link +
           ">\r\n<basefont face=\"" + font +
           "\" size=" + std::to_string(HTMLFontSize(ReadSetting(setting::kMsgFontSize))) +
           ">\r\n<DIV>" + HTMLEncode(txtMsg_->text()) +
           "</DIV>\r\n<DIV>&nbsp;</DIV>\r\n</BODY>\r\n</HTML>";
}

void ComposeWindow::createHtmlEditor() {
    htmlEditor_ = new HtmlEditor(ptMessage_);
    // Display changes during loading_ are not edits, so loading a document in loadWindow leaves
    // modified_ false.
    connect(htmlEditor_->control(), &HtmlEditControl::displayChanged, this, [this] {
        if (!loading_) modified_ = true;
    });
    imHTML_->setCaption(QStringLiteral("HTML Text"));
    txtMsg_->hide();
    layoutWindow();
    htmlEditor_->show();
}

bool ComposeWindow::switchToPlain() {
    if (!htmlEditor_) return true;
    const std::string answer =
        OrvMsgBox("This will destroy all formattings in your text. Do you wish to continue?",
                  "Yes;No", "Sure?");
    if (AnswerButton(answer) == kNo) return false;
    // The text is taken from the editor before it is scheduled for deletion.
    const std::string text = HTML2Text(htmlEditor_->control()->documentHTML());
    // deleteLater keeps the widget alive until the event loop runs. htmlEditor_ is cleared at once
    // so every other method sees plain mode.
    htmlEditor_->deleteLater();
    htmlEditor_ = nullptr;
    imHTML_->setCaption(QStringLiteral("Plain Text"));
    txtMsg_->show();
    txtMsg_->setText(text);
    // Any switch back counts as a change, since the formatting is gone.
    modified_ = true;
    return true;
}

}  // namespace orv::ui
