// What the text menu asks of the windows and controls it serves beyond Qt's own editing: a
// window whose text pastes in its own way, and an HTML editing control that types and inserts.
#pragma once

#include <string>

namespace orv::ui {

// A window whose text takes the clipboard in its own way (the compose window pastes plain
// text at the caret).
class OwnPasteWindow {
  public:
    virtual ~OwnPasteWindow() = default;
    virtual void pasteClipboard() = 0;
};

// An HTML editing control: the stardate is typed into it, a signature inserted as HTML.
class HtmlTextControl {
  public:
    virtual ~HtmlTextControl() = default;
    virtual void typeText(const std::string& text) = 0;
    virtual void insertHTML(const std::string& html) = 0;
};

}  // namespace orv::ui
