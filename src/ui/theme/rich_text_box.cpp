/*
 * Wraps a QTextEdit as a box whose text enters and leaves as UTF-8 with CR LF line ends, and whose
 * formatting comes from TextLook values. Every text going in passes through DocumentText and every
 * text coming out through LibraryText, so positions inside the box count each line break as one
 * character. A link is text whose anchor href is kLinkMark. An event filter on the edit and its
 * viewport turns key and mouse events into signals, and uses linkAt and reportLink to raise link
 * events. Printing lays out a clone of the document for the printer's page.
 */
#include "ui/theme/rich_text_box.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "ui/desktop/qt_text.h"
#include "ui/theme/theme_font.h"

namespace orv::ui {
namespace {

// The anchor name that marks the program's links inside the document.
const QString kLinkMark = QStringLiteral("orv-link");
// Print margins are stored in twips and divided by this, so the default 900 becomes 45 points and
// 1200 becomes 60.
constexpr double kTwipsPerPoint = 20.0;

QColor ColorOf(std::uint32_t color) {
    // The colour word is 0x00BBGGRR, so red is the low byte: 0x0000FF is pure red and 0xFF0000
    // pure blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Library text (UTF-8, CR LF) as the document's text (line feeds).
QString DocumentText(const std::string& text) {
    QString converted = FromUtf8(text);
    // CR LF is folded first so it gives one line feed. A lone CR is converted afterwards;
    // converting CRs first would turn each CR LF into two breaks.
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QChar('\r'), QChar('\n'));
    return converted;
}

// The marks a document's raw text holds where an inner frame begins and ends.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// Document text (paragraph separators or line feeds) as library text with CR LF. No-break
// spaces stay what they are (the document's plain text would make them blanks); the marks
// of inner frames are dropped.
std::string LibraryText(QString text) {
    // Both separators become line feeds first. The final replacement then turns every break, old
    // line feeds included, into CR LF exactly once.
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    text.remove(QChar(kFrameStart));
    text.remove(QChar(kFrameEnd));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ToUtf8(text);
}

QTextCharFormat FormatOf(const TextLook& look) {
    QTextCharFormat format;
    format.setForeground(ColorOf(look.color));
    if (!look.fontFace.empty())
        format.setFontFamilies(FamiliesWithFallbacks(FromUtf8(look.fontFace)));
    // A size of zero or less falls back to 11 points.
    format.setFontPointSize(look.fontSize > 0 ? look.fontSize : 11);
    format.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(look.italic);
    format.setFontUnderline(look.underline);
    format.setAnchor(look.link);
    // Plain text gets an empty href, so a plain run appended after a link does not extend the
    // link.
    format.setAnchorHref(look.link ? kLinkMark : QString());
    return format;
}

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QWidget(parent), edit_(new QTextEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    // Pasted rich text arrives as plain text, so formatting enters only through append and
    // appendRuns.
    edit_->setAcceptRichText(false);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tracking makes the viewport send move events with no button held; hover link events depend
    // on them.
    edit_->viewport()->setMouseTracking(true);
    // The edit is filtered for key presses and the viewport for mouse presses and moves.
    // eventFilter tells them apart by the watched object.
    edit_->installEventFilter(this);
    edit_->viewport()->installEventFilter(this);
    setFocusProxy(edit_);
    connect(edit_, &QTextEdit::textChanged, this, &RichTextBox::textChanged);
    connect(edit_, &QTextEdit::selectionChanged, this, &RichTextBox::selectionChanged);
}

void RichTextBox::setupBox(const std::string& fontFace, double fontSize, std::uint32_t textColor,
                           std::uint32_t backColor, bool locked) {
    QFont font = FontWithFallbacks(FromUtf8(fontFace));
    font.setPointSizeF(fontSize > 0 ? fontSize : 11);
    edit_->document()->setDefaultFont(font);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, ColorOf(backColor));
    palette.setColor(QPalette::Text, ColorOf(textColor));
    edit_->setPalette(palette);
    edit_->setTextColor(ColorOf(textColor));
    edit_->setReadOnly(locked);
}

void RichTextBox::clear() {
    edit_->clear();
}

std::string RichTextBox::text() const {
    return LibraryText(edit_->document()->toRawText());
}

void RichTextBox::setText(const std::string& text) {
    // Clearing, inserting with an empty format and then resetting the current format keeps the
    // looks of earlier appended text out of both the new text and later typing.
    edit_->clear();
    QTextCursor cursor(edit_->document());
    cursor.insertText(DocumentText(text), QTextCharFormat());
    edit_->setCurrentCharFormat(QTextCharFormat());
}

void RichTextBox::append(const std::string& text, const TextLook& look) {
    QTextCursor cursor(edit_->document());
    // A separate cursor moved to the end does the appending, so the user's caret and selection
    // stay where they are.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(DocumentText(text), FormatOf(look));
}

void RichTextBox::appendRuns(const std::vector<DisplayRun>& runs, const std::string& fontFace,
                             double fontSize) {
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    // The edit block makes all the runs a single undo step.
    cursor.beginEditBlock();
    for (const auto& run : runs) {
        const TextLook look{run.color,  fontFace,      fontSize, run.bold,
                            run.italic, run.underline, run.link};
        cursor.insertText(DocumentText(run.text), FormatOf(look));
    }
    cursor.endEditBlock();
}

int RichTextBox::length() const {
    // characterCount includes the document's closing paragraph separator, so an empty box has
    // length 0 and "ab" gives 2.
    return edit_->document()->characterCount() - 1;
}

std::string RichTextBox::textRange(int start, int end) const {
    QTextCursor cursor(edit_->document());
    // Both ends are clamped to 0..length(). A reversed range still gives the text between them,
    // because the selection runs between anchor and position in either order.
    cursor.setPosition(std::clamp(start, 0, length()));
    cursor.setPosition(std::clamp(end, 0, length()), QTextCursor::KeepAnchor);
    // selectedText marks breaks with paragraph separators, and LibraryText turns those into CR LF.
    return LibraryText(cursor.selectedText());
}

void RichTextBox::setCaret(int position) {
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(std::clamp(position, 0, length()));
    edit_->setTextCursor(cursor);
}

int RichTextBox::caret() const {
    return edit_->textCursor().position();
}

int RichTextBox::selectionStart() const {
    return edit_->textCursor().selectionStart();
}

int RichTextBox::selectionLength() const {
    const QTextCursor cursor = edit_->textCursor();
    // This is zero when nothing is selected.
    return cursor.selectionEnd() - cursor.selectionStart();
}

std::string RichTextBox::selectedText() const {
    return LibraryText(edit_->textCursor().selectedText());
}

void RichTextBox::insertAtCaret(const std::string& text) {
    QTextCursor cursor = edit_->textCursor();
    // The empty format stops looks such as a link's from spreading into the inserted text. Setting
    // the cursor back leaves the caret after the insertion.
    cursor.insertText(DocumentText(text), QTextCharFormat());
    edit_->setTextCursor(cursor);
}

void RichTextBox::setPrintMargins(int left, int top, int right, int bottom) {
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
}

void RichTextBox::print(QPrinter& printer, const std::string& title) const {
    printer.setDocName(FromUtf8(title));
    // With full page off, the page rect excludes the margins, so pageRect below is the printable
    // area inside them.
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(marginLeft_ / kTwipsPerPoint, marginTop_ / kTwipsPerPoint,
                                     marginRight_ / kTwipsPerPoint, marginBottom_ / kTwipsPerPoint),
                           QPageLayout::Point);
    QPainter painter(&printer);
    // An inactive painter means the printer could not be started, so nothing is printed.
    if (!painter.isActive()) return;
    // A copy laid out for the printer's page, so the box on screen stays as it is.
    std::unique_ptr<QTextDocument> document(edit_->document()->clone());
    document->setDefaultFont(edit_->document()->defaultFont());
    // Laying out against the printer device gives the text the printer's metrics instead of the
    // screen's.
    document->documentLayout()->setPaintDevice(&printer);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    // The root frame's margin, padding and border are zeroed so the text starts right at the page
    // margins set above.
    frame.setMargin(0);
    frame.setPadding(0);
    frame.setBorder(0);
    document->rootFrame()->setFrameFormat(frame);
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    document->setPageSize(page);
    const int pages = document->pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0) printer.newPage();
        painter.save();
        // Each page paints the whole layout shifted up by the pages before it and clipped to one
        // page height. With 1000-pixel pages, index 1 draws document y 1000..2000 at the top of
        // the sheet.
        painter.translate(0, -index * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, index * page.height(), page.width(), page.height());
        // Text with no colour of its own prints black, whatever the screen palette is.
        context.palette.setColor(QPalette::Text, Qt::black);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

bool RichTextBox::printToPdf(const std::string& path, const std::string& title) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FromPath(path));
    print(printer, title);
    return printer.printerState() != QPrinter::Error && QFileInfo::exists(FromPath(path));
}

bool RichTextBox::linkAt(const QPoint& point, int& start, int& end) const {
    // The anchor test runs first. The viewport point is then shifted by the scroll offsets into
    // document coordinates, which hitTest needs.
    if (edit_->anchorAt(point) != kLinkMark) return false;
    const QPoint documentPoint =
        point + QPoint(edit_->horizontalScrollBar()->value(), edit_->verticalScrollBar()->value());
    const int position = edit_->document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    // ExactHit returns -1 when the point is not on any text.
    if (position < 0) return false;
    const QTextBlock block = edit_->document()->findBlock(position);
    // Neighbouring link fragments of the line make one link.
    int runStart = -1;
    int runEnd = -1;
    // Adjacent link fragments with different formats join into one run. Example: link fragments
    // [10,15) and [15,20) followed by plain text give start 10 and end 20 for a hit at 17. A plain
    // fragment resets the run unless the run already reaches past the hit, in which case the scan
    // stops there.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().anchorHref() != kLinkMark) {
            if (runStart >= 0 && runEnd > position) break;
            runStart = -1;
            continue;
        }
        if (runStart < 0) runStart = fragment.position();
        runEnd = fragment.position() + fragment.length();
    }
    if (runStart < 0 || position < runStart || position >= runEnd) return false;
    start = runStart;
    end = runEnd;
    return true;
}

void RichTextBox::reportLink(LinkEventKind kind, const QPoint& point) {
    int start = 0;
    int end = 0;
    const bool overLink = linkAt(point, start, end);
    // The cursor shape is updated on every event, whether or not it is over a link.
    edit_->viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (kind == LinkEventKind::MouseOver) {
        if (!overLink) {
            hoveredStart_ = -1;
            return;
        }
        // Hover fires once per link: moving within the same link repeats nothing, and leaving
        // links resets hoveredStart_ so entering again fires again. Clicks on a link always fire.
        if (start == hoveredStart_) return;
        hoveredStart_ = start;
    }
    if (overLink) emit linkEvent(kind, start, end);
}

bool RichTextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        emit keyDown(key->key(), key->modifiers());
    } else if (watched == edit_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // mouseDown is emitted before any link click, with the position in viewport coordinates.
        emit mouseDown(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton)
            reportLink(LinkEventKind::Click, mouse->position().toPoint());
    } else if (watched == edit_->viewport() && event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        emit mouseMoved(mouse->buttons(), mouse->modifiers(), mouse->position().toPoint());
        reportLink(LinkEventKind::MouseOver, mouse->position().toPoint());
    }
    // The base filter returns false, so events are never consumed and the edit still handles keys
    // and the mouse itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace orv::ui
