// The HTML editing control (htmlText): a web view on an editable document. Its commands and
// status values are the browser's editing commands (execCommand, queryCommandState,
// queryCommandEnabled, queryCommandValue); the whole source stays readable and writable as
// text. Scripts of the document itself never run: the control's own script lives in a world
// of its own. The document reaches no network and reads only the local files the editor may
// read (EditorFiles); the control never navigates away from the document it was given.
#pragma once

#include <QWebEngineView>
#include <memory>
#include <string>
#include <vector>

#include "ui/compose/editable_html.h"
#include "ui/menus/text_targets.h"

namespace orv::ui {

// The status of an editing command, in the values the program has always used.
enum CommandStatus {
    kStatusDisabled = 1,  // below 3: not available
    kStatusAvailable = 3,
    kStatusActive = 7,  // the selection has the format
    kStatusMixed = 11,  // part of the selection has it
};

class HtmlEditControl : public QWebEngineView, public HtmlTextControl {
    Q_OBJECT

  public:
    explicit HtmlEditControl(QWidget* parent = nullptr);

    // Loads the document; relative picture paths resolve against baseFolder, the folder of a
    // stationery the user chose ("" for a message). The document loses refreshes, base
    // addresses and references to local files the editor may not read. Returns when the
    // document is ready for editing.
    void loadDocument(const std::string& html, const std::string& baseFolder = "");
    // The whole source (DocumentHTML), and replacing it (the base folder stays).
    std::string documentHTML();
    void setDocumentHTML(const std::string& html);
    const std::string& baseFolder() const { return baseFolder_; }
    // A file the user picked (a picture, a background): the document may show it.
    void allowFile(const std::string& path) { files_->choose(path); }
    const EditorFiles& files() const { return *files_; }

    // Runs an editing command ("bold", "fontName", ...) on the selection.
    void execCommand(const std::string& command, const std::string& value = "");
    // The command's status: disabled, available, active or mixed.
    int queryStatus(const std::string& command);
    // The command's current value (font name, HTML size 1 to 7, colour as "#rrggbb").
    std::string queryValue(const std::string& command);
    // Pastes HTML, or types plain text, at the caret.
    void insertHTML(const std::string& html) override;
    void typeText(const std::string& text) override;
    // Selects the contents of the first element matching the CSS selector (for tests and for
    // putting the caret into a fresh document).
    bool selectContents(const std::string& selector);

  signals:
    // The selection or its format changed.
    void displayChanged();
    // A key was pressed in the document (F6 has been taken from the document).
    void keyPressed(int key);

  private:
    QVariant runScript(const QString& script);
    void scriptMessage(const QString& message);
    void deliverMessage(const QString& message);

    std::string baseFolder_;
    // Shared with the page's request filter, which may outlive the control's members.
    std::shared_ptr<EditorFiles> files_ = std::make_shared<EditorFiles>();
    bool displayChangePending_ = false;
    // Scripts whose answers are awaited, and the document's messages held until none is.
    int waitingScripts_ = 0;
    std::vector<QString> heldMessages_;
};

}  // namespace orv::ui
