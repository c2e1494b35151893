#include "ui/message_view/message_frame.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <algorithm>

#include "ui/desktop/qt_text.h"
#include "ui/message_view/html_message_view.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/rich_text_box.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr int kSideWidth = 92;
constexpr int kTopHeight = 58;
constexpr int kButtonHeight = 26;
constexpr int kGap = 4;

// The text less its last characters as the reader sees them: an emoji (two UTF-16 units) or a
// letter with its accents goes whole, never half.
QString WithoutLastCharacters(const QString& text, int count) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.toEnd();
    qsizetype end = text.size();
    for (int i = 0; i < count && end > 0; ++i) end = characters.toPreviousBoundary();
    return text.left(std::max<qsizetype>(end, 0));
}
constexpr int kElbowArmHeight = 12;

// What the text box holds while the web view shows the message in its place.
const char kHtmlMarker[] = "HTML";

}  // namespace

MessageFrame::MessageFrame(QWidget* parent)
    : QWidget(parent),
      lblMailSubject_(MakeThemeLabel(this, palette::peach, 27.75)),
      imExpand_(new BarButton(QStringLiteral("+"), this)),
      imReply_(new BarButton(QStringLiteral("Reply"), this)),
      imForward_(new BarButton(QStringLiteral("Forward"), this)),
      imAttachment_(new BarButton(QStringLiteral("Attached"), this)),
      imPrint_(new BarButton(QStringLiteral("Print"), this)),
      imPrevious_(new BarButton(QStringLiteral("Previous"), this)),
      imNext_(new BarButton(QStringLiteral("Next"), this)),
      lblFormatting_(MakeThemeLabel(this, palette::link, 14)),
      txtMsg_(new RichTextBox(this)),
      elbow_(new FrameElbow(palette::redOrange,
                            ElbowGeometry{Qt::TopLeftCorner, kSideWidth, kElbowArmHeight, 22, 10},
                            this)) {
    setObjectName(QStringLiteral("ptMessage"));
    lblMailSubject_->setObjectName(QStringLiteral("lblMailSubject"));
    lblFormatting_->setObjectName(QStringLiteral("lblFormatting"));
    imExpand_->setObjectName(QStringLiteral("imExpand"));
    imExpand_->setFillColor(palette::lilac);
    imExpand_->setEnds(BarButton::Ends::RoundBoth);
    imExpand_->setCaptionAlignment(Qt::AlignCenter);
    imExpand_->setToolTip(QStringLiteral("Expand Message Frame"));
    imExpand_->setDoubleClickIgnored(true);
    const QColor colours[] = {palette::peach, palette::peach, palette::lilac,
                              palette::lilac, palette::peach, palette::peach};
    const char* names[] = {"imReply", "imForward",  "imAttachment",
                           "imPrint", "imPrevious", "imNext"};
    BarButton* side[] = {imReply_, imForward_, imAttachment_, imPrint_, imPrevious_, imNext_};
    for (int i = 0; i < 6; ++i) {
        side[i]->setObjectName(QString::fromLatin1(names[i]));
        side[i]->setFillColor(colours[i]);
        side[i]->setCaptionPoints(14);
    }
    txtMsg_->setObjectName(QStringLiteral("txtMsg"));
    txtMsg_->setStyleSheet(
        QStringLiteral(
            "QScrollBar { background: black; }"
            "QScrollBar:vertical { width: 12px; } QScrollBar:horizontal { height: 12px; }"
            "QScrollBar::handle { background: #9F98FF; border-radius: 5px; }"
            "QScrollBar::handle:vertical { min-height: 24px; }"
            "QScrollBar::handle:horizontal { min-width: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: black; }"
            "QAbstractScrollArea::corner { background: black; }") +
        FocusFrameStyle(QStringLiteral("QTextEdit")));
    elbow_->lower();
    // The progress label lies over the top of the text area; it shows text and never takes
    // the clicks meant for what lies below it (the remote-pictures bar of the HTML view).
    lblFormatting_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connectTextBox();
}

// The box reports a link when the mouse comes onto it; every move reports whether the mouse
// is still on one (the box's editor marks only links as anchors).
void MessageFrame::connectTextBox() {
    connect(txtMsg_, &RichTextBox::linkEvent, this, [this](LinkEventKind kind, int start, int end) {
        if (kind == LinkEventKind::Click) emit linkClicked(txtMsg_->textRange(start, end));
        if (kind == LinkEventKind::MouseOver) setHoveredLink(txtMsg_->textRange(start, end));
    });
    auto* editor = qobject_cast<QTextEdit*>(txtMsg_->focusProxy());
    connect(txtMsg_, &RichTextBox::mouseMoved, this,
            [this, editor](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint position) {
                if (editor->anchorAt(position).isEmpty()) setHoveredLink("");
            });
    // The web view stays only while the box holds the marker: other text (the source, for
    // one) brings the box back, also when the box's own change signal is held back.
    connect(editor, &QTextEdit::textChanged, this, [this] {
        if (htmlShown() && txtMsg_->text() != kHtmlMarker) hideHtmlView();
    });
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint& at) {
        emit textMenuRequested(editor->viewport()->mapToGlobal(at));
    });
}

void MessageFrame::setHoveredLink(const std::string& link) {
    if (link == hoveredLink_) return;
    hoveredLink_ = link;
    emit hoveredLinkChanged(link);
}

QString MessageFrame::ShortenToWidth(const QString& text, const QFontMetrics& metrics, int width) {
    QString shown = text;
    while (metrics.horizontalAdvance(shown) > width && shown.size() > 4)
        shown = WithoutLastCharacters(shown, 4) + QStringLiteral("...");
    return shown;
}

void MessageFrame::setSubject(const QString& subject) {
    subject_ = subject;
    lblMailSubject_->setText(
        ShortenToWidth(subject, QFontMetrics(lblMailSubject_->font()), txtMsg_->width()));
}

void MessageFrame::setupTextBox(const std::string& fontFace, double fontSize,
                                std::uint32_t textColor) {
    txtMsg_->setupBox(fontFace, fontSize, textColor, 0, true);
}

void MessageFrame::clearText() {
    txtMsg_->clear();
    setHoveredLink("");
    hideHtmlView();
}

void MessageFrame::hideHtmlView() {
    if (!htmlShown()) return;
    htmlView_->hide();
    htmlView_->clearPage();
    txtMsg_->show();
}

void MessageFrame::showHtmlPage(const ShownHtmlPage& page) {
    if (!htmlView_) {
        htmlView_ = new HtmlMessageView(this);
        htmlView_->setGeometry(txtMsg_->geometry());
        htmlView_->setMailLinkHandler(
            [this](const std::string& address) { emit mailLinkClicked(address); });
        connect(htmlView_, &HtmlMessageView::engineFailed, this, &MessageFrame::showHtmlAsText);
    }
    htmlView_->showPage(page);
    txtMsg_->hide();
    htmlView_->show();
    htmlView_->raise();
}

// The message stays readable when the web engine cannot show it.
void MessageFrame::showHtmlAsText() {
    if (!htmlShown()) return;
    const std::string text = htmlView_->shownPage().text;
    hideHtmlView();
    txtMsg_->setText(text);
    txtMsg_->setCaret(0);
}

bool MessageFrame::htmlShown() const {
    return htmlView_ && !htmlView_->isHidden();
}

void MessageFrame::appendRuns(const std::vector<DisplayRun>& runs, const std::string& fontFace,
                              double fontSize) {
    txtMsg_->appendRuns(runs, fontFace, fontSize);
    txtMsg_->setCaret(0);
}

void MessageFrame::setExpanded(bool expanded) {
    expanded_ = expanded;
    imExpand_->setCaption(expanded ? QStringLiteral("-") : QStringLiteral("+"));
    imExpand_->setToolTip(expanded ? QStringLiteral("Minimize Message Frame")
                                   : QStringLiteral("Expand Message Frame"));
}

void MessageFrame::resizeEvent(QResizeEvent*) {
    elbow_->setGeometry(0, 0, width() / 3, height());
    const int textX = kSideWidth + 2 * kGap;
    const int expandWidth = 44;
    lblMailSubject_->setGeometry(textX, kElbowArmHeight + 2, width() - textX - expandWidth - kGap,
                                 kTopHeight - kElbowArmHeight);
    imExpand_->setGeometry(width() - expandWidth, kElbowArmHeight + 6, expandWidth, 24);
    txtMsg_->setGeometry(textX, kTopHeight + kGap, width() - textX, height() - kTopHeight - kGap);
    if (htmlView_) htmlView_->setGeometry(txtMsg_->geometry());
    lblFormatting_->setGeometry(txtMsg_->geometry().adjusted(0, 0, 0, -txtMsg_->height() + 24));
    BarButton* side[] = {imReply_, imForward_, imAttachment_, imPrint_, imPrevious_, imNext_};
    int y = kTopHeight + kGap;
    for (BarButton* button : side) {
        button->setGeometry(0, y, kSideWidth, kButtonHeight);
        y += kButtonHeight + kGap;
    }
    setSubject(subject_);
    // A box that grew out of a sliver keeps the start of the text in view.
    if (txtMsg_->caret() == 0) txtMsg_->setCaret(0);
}

}  // namespace orv::ui
