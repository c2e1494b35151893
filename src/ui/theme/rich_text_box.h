// The rich text box of the message windows: coloured, underlined and linked text appended
// piece by piece, link events with the link's positions, and printing with margins in twips.
// Links are marked by the program (see message/link_marks.h), never detected by the widget.
//
// Character positions count from 0; every line break counts as one character.
#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "display/display_runs.h"

class QPrinter;
class QTextEdit;

namespace orv::ui {

// The attributes of appended text.
struct TextLook {
    std::uint32_t color = 0;  // 0x00BBGGRR
    std::string fontFace;
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool link = false;
};

enum class LinkEventKind { MouseOver, Click };

class RichTextBox : public QWidget {
    Q_OBJECT

  public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The settings made when a window loads: font, text and background colour; the box has no
    // border, both scroll bars always present and no length limit. A locked box takes no
    // typing.
    void setupBox(const std::string& fontFace, double fontSize, std::uint32_t textColor,
                  std::uint32_t backColor, bool locked);

    void clear();
    // The whole text with CR LF line ends.
    std::string text() const;
    // Replaces all text by plain text in the box's own font and colour.
    void setText(const std::string& text);

    // Appends text at the end with exactly the given look; later text does not inherit it.
    void append(const std::string& text, const TextLook& look);
    // Appends prepared runs in the given font.
    void appendRuns(const std::vector<DisplayRun>& runs, const std::string& fontFace,
                    double fontSize);

    // The text from start up to (not including) end, with CR LF line ends.
    std::string textRange(int start, int end) const;
    int length() const;

    void setCaret(int position);
    int caret() const;
    int selectionStart() const;
    int selectionLength() const;
    std::string selectedText() const;
    // Inserts plain text at the caret in the box's own font and colour.
    void insertAtCaret(const std::string& text);

    // Page margins in twips (1/1440 inch) for printing.
    void setPrintMargins(int left, int top, int right, int bottom);
    // Prints the whole content as one document with the title; the text keeps its looks.
    void print(QPrinter& printer, const std::string& title) const;
    // Prints into a PDF file; false when it could not be written.
    bool printToPdf(const std::string& path, const std::string& title) const;

  signals:
    void textChanged();
    void keyDown(int key, Qt::KeyboardModifiers shift);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint position);
    void selectionChanged();
    // A marked link under the mouse or clicked: its positions from start up to end.
    void linkEvent(orv::ui::LinkEventKind kind, int start, int end);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The positions of the marked link under a viewport point, or false.
    bool linkAt(const QPoint& point, int& start, int& end) const;
    void reportLink(LinkEventKind kind, const QPoint& point);

    QTextEdit* edit_;
    int marginLeft_ = 900;
    int marginTop_ = 900;
    int marginRight_ = 900;
    int marginBottom_ = 1200;
    int hoveredStart_ = -1;
};

}  // namespace orv::ui
