// The message frame of the main window: the subject label, the expand button, the side
// buttons (Reply, Forward, Attached, Print, Previous, Next), the progress label and the
// message text box. It shows prepared message text; what the buttons do is up to the window.
#pragma once

#include <QWidget>
#include <vector>

#include "display/display_runs.h"

class QLabel;

namespace orv::ui {

class BarButton;
class FrameElbow;
class HtmlMessageView;
class RichTextBox;
struct ShownHtmlPage;

class MessageFrame : public QWidget {
    Q_OBJECT

  public:
    explicit MessageFrame(QWidget* parent = nullptr);

    QLabel* subjectLabel() const { return lblMailSubject_; }
    BarButton* expandButton() const { return imExpand_; }
    BarButton* replyButton() const { return imReply_; }
    BarButton* forwardButton() const { return imForward_; }
    BarButton* attachedButton() const { return imAttachment_; }
    BarButton* printButton() const { return imPrint_; }
    BarButton* previousButton() const { return imPrevious_; }
    BarButton* nextButton() const { return imNext_; }
    QLabel* progressLabel() const { return lblFormatting_; }
    RichTextBox* textBox() const { return txtMsg_; }

    // The subject, shortened while wider than the text box.
    void setSubject(const QString& subject);
    QString fullSubject() const { return subject_; }
    // Last four characters replaced by "..." until the text fits the width.
    static QString ShortenToWidth(const QString& text, const QFontMetrics& metrics, int width);

    // The message text box: its font (at start-up) and the text of the shown message.
    void setupTextBox(const std::string& fontFace, double fontSize, std::uint32_t textColor);
    // Empties the box; an HTML page shown in its place goes and the box comes back.
    void clearText();
    // Shows an HTML message in a web view that takes the text box's place (made the first
    // time it is needed) while the box holds the marker "HTML". When the web engine cannot
    // show it, the box comes back with the page's text.
    void showHtmlPage(const ShownHtmlPage& page);
    HtmlMessageView* htmlView() const { return htmlView_; }
    bool htmlShown() const;
    // Appends runs with their own looks in the box's font; runs marked as links are links.
    void appendRuns(const std::vector<DisplayRun>& runs, const std::string& fontFace,
                    double fontSize);

    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }

  signals:
    // A link in the text was clicked; its text as shown.
    void linkClicked(const std::string& link);
    // A mail link in the HTML view was clicked; its address without "mailto:".
    void mailLinkClicked(const std::string& address);
    // The mouse came onto a link of the text (its text as shown) or left the links ("").
    void hoveredLinkChanged(const std::string& link);
    // A right click in the text, at this screen position.
    void textMenuRequested(const QPoint& globalPos);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void connectTextBox();
    void hideHtmlView();
    void showHtmlAsText();
    void setHoveredLink(const std::string& link);

    QLabel* lblMailSubject_;
    BarButton* imExpand_;
    BarButton* imReply_;
    BarButton* imForward_;
    BarButton* imAttachment_;
    BarButton* imPrint_;
    BarButton* imPrevious_;
    BarButton* imNext_;
    QLabel* lblFormatting_;
    RichTextBox* txtMsg_;
    HtmlMessageView* htmlView_ = nullptr;
    FrameElbow* elbow_;
    QString subject_;
    std::string hoveredLink_;
    bool expanded_ = false;
};

}  // namespace orv::ui
